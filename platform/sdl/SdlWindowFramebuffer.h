// The frame shown through the window's own framebuffer: on X11 an image the
// server copies from, sent by rectangles. The presenter surface takes this way
// where a renderer would rasterize on the processor anyway (a software GL
// such as llvmpipe, as under Xvfb or on a desktop without a GPU driver),
// since such a renderer draws and sends the whole window at every present.
//
// It keeps its own copy of the frame (BGRA, the frame's size): an upload
// copies a rectangle into it and notes it; a present sends just the noted
// rectangles, or, once the window was exposed or resized, all of the window,
// the frame scaled to fit with its aspect kept and black around it (nearest
// pixels, as the renderer scales). The frame's alpha bytes are not opacity:
// the window shows every pixel opaque. Main thread only; the window must
// outlive this.
#pragma once
#include <SDL.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace platform {

class SdlWindowFramebuffer {
 public:
  // Null where the window has no framebuffer to give (SDL says why).
  static std::unique_ptr<SdlWindowFramebuffer> Open(SDL_Window* window, int width, int height);
  ~SdlWindowFramebuffer();
  SdlWindowFramebuffer(const SdlWindowFramebuffer&) = delete;
  SdlWindowFramebuffer& operator=(const SdlWindowFramebuffer&) = delete;

  // area lies inside the frame; pixels point at the frame's top-left pixel.
  void Upload(const uint8_t* pixels, int pitch, const SDL_Rect& area);
  // Sends what changed; true with nothing to send. False when the window
  // refused its framebuffer or the copy.
  bool Present();
  // The window lost its picture: the next present sends all of it.
  void MarkStale() { stale_ = true; }

 private:
  SdlWindowFramebuffer(SDL_Window* window, int width, int height);
  bool SendWhole(SDL_Surface* shown);
  bool Copy(SDL_Surface* shown, const SDL_Rect& area);

  // More rectangles than this between two presents go as their bounds.
  static constexpr size_t kMostRectangles = 16;

  SDL_Window* window_;
  int width_;
  int height_;
  std::vector<uint32_t> frame_;
  // The copy seen as a surface, for the scaled copy.
  SDL_Surface* frameSurface_ = nullptr;
  std::vector<SDL_Rect> changed_;
  bool stale_ = true;
  // The window's surface the last present drew into, and its size: another
  // one (the window was resized) holds nothing yet.
  SDL_Surface* shown_ = nullptr;
  int shownWidth_ = 0;
  int shownHeight_ = 0;
};

}  // namespace platform
