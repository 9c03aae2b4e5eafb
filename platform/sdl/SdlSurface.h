// The presenter surface on SDL2. It shows the frame one of two ways, chosen
// once for each native window:
//  - a GPU renderer: one streaming BGRA texture of the frame's size, drawn
//    whole and scaled to the window with its aspect kept (letter-boxed) at
//    each present. A render reset (the desktop dropped the renderer's textures
//    or targets) makes it lost until it is opened again.
//  - the window's own framebuffer (SdlWindowFramebuffer), where the only
//    renderer to be had rasterizes on the processor (SDL's software one, or a
//    software GL such as llvmpipe): each present then sends only the
//    rectangles uploaded since the last one.
// With nothing uploaded since the last present, a present sends nothing: the
// window keeps what it shows until it is exposed (MarkStale). Main thread only.
#pragma once
#include <SDL.h>

#include <memory>

#include "platform/PresenterSurface.h"
#include "platform/SurfaceSource.h"
#include "platform/sdl/SdlWindow.h"
#include "platform/sdl/SdlWindowFramebuffer.h"

namespace platform {

class SdlSurface : public PresenterSurface {
 public:
  enum class Way { kNone, kRenderer, kFramebuffer };

  explicit SdlSurface(SdlWindow& window) : window_(window) {}
  ~SdlSurface() override;

  bool Open(int width, int height) override;
  void Close() override;
  bool IsOpen() const override { return texture_ != nullptr || framebuffer_ != nullptr; }
  bool Upload(const uint8_t* pixels, int pitch, const RECT& rect) override;
  // While the texture or the framebuffer's copy holds the picture, each part
  // is sent on its own.
  bool UploadChanged(const uint8_t* pixels, int pitch, const RECT& rect, const RECT* parts, size_t count) override;
  bool Present() override;
  bool IsLost() const override { return lost_; }

  // The window lost its picture: the next Present draws again even without uploads.
  void MarkStale();
  // The renderer's contents are gone; copies are refused until Open.
  void MarkLost() {
    lost_ = true;
    source_.Forget();
  }
  // How the open surface reaches the window (kNone while closed).
  Way ShownThrough() const;

 private:
  // Decides the way for the window the first time it is opened: a window
  // that has given out its framebuffer takes no renderer afterwards.
  Way Choose(SDL_Window* window);
  bool OpenRenderer(SDL_Window* window);
  bool PresentRenderer();
  // Copies rect clipped to the surface; false when the texture refused it.
  bool Copy(const uint8_t* pixels, int pitch, const RECT& rect);

  SdlWindow& window_;
  Uint32 decidedFor_ = 0;  // the window id the way was chosen for
  Way way_ = Way::kNone;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;
  std::unique_ptr<SdlWindowFramebuffer> framebuffer_;
  int width_ = 0;
  int height_ = 0;
  bool changed_ = false;
  bool lost_ = false;
  SurfaceSource source_;
};

}  // namespace platform
