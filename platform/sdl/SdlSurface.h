// The presenter surface on SDL2: one streaming BGRA texture of the frame's
// size, drawn scaled to the window with its aspect kept (letter-boxed). A
// render reset (the desktop dropped the renderer's textures or targets) makes
// it lost until it is opened again.
#pragma once
#include <SDL.h>

#include "platform/PresenterSurface.h"
#include "platform/sdl/SdlWindow.h"

namespace platform {

class SdlSurface : public PresenterSurface {
 public:
  explicit SdlSurface(SdlWindow& window) : window_(window) {}
  ~SdlSurface() override;

  bool Open(int width, int height) override;
  void Close() override;
  bool IsOpen() const override { return texture_ != nullptr; }
  bool Upload(const uint8_t* pixels, int pitch, const RECT& rect) override;
  bool Present() override;
  bool IsLost() const override { return lost_; }

  // The window lost its picture: the next Present draws again even without uploads.
  void MarkStale() { changed_ = true; }
  // The renderer's contents are gone; copies are refused until Open.
  void MarkLost() { lost_ = true; }

 private:
  SdlWindow& window_;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;
  int width_ = 0;
  int height_ = 0;
  bool changed_ = false;
  bool lost_ = false;
};

}  // namespace platform
