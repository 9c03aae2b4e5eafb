/*
 * Shows frames by copying pixels into the surface SDL keeps for the window, with no renderer
 * involved. Upload stores rectangles in the frame copy and notes them in changed_; Present sends
 * those, or goes through SendWhole when the surface is new, resized or stale. The notes and the
 * stale mark are cleared only after a successful send, so the next present makes up for a failed
 * one.
 */
#include "platform/sdl/SdlWindowFramebuffer.h"

#include <cstring>

#include "platform/FrameMapping.h"

namespace platform {
namespace {
// The frame's bytes read as pixels whose fourth byte is ignored: every pixel
// shown is opaque, whatever the window's format.
constexpr Uint32 kFrameFormat = SDL_PIXELFORMAT_RGB888;
}  // namespace

std::unique_ptr<SdlWindowFramebuffer> SdlWindowFramebuffer::Open(SDL_Window* window, int width, int height) {
  // Asking for the surface here refuses a window without one before the frame copy is allocated.
  if (window == nullptr || width <= 0 || height <= 0 || SDL_GetWindowSurface(window) == nullptr) return nullptr;
  std::unique_ptr<SdlWindowFramebuffer> shown(new SdlWindowFramebuffer(window, width, height));
  if (shown->frameSurface_ == nullptr) return nullptr;
  return shown;
}

SdlWindowFramebuffer::SdlWindowFramebuffer(SDL_Window* window, int width, int height)
    : window_(window), width_(width), height_(height), frame_(size_t(width) * height, 0) {
  // The surface borrows frame_'s memory, so later uploads show in it at once; frame_ must not be
  // resized while the surface lives.
  frameSurface_ = SDL_CreateRGBSurfaceWithFormatFrom(frame_.data(), width, height, 32, width * 4, kFrameFormat);
}

SdlWindowFramebuffer::~SdlWindowFramebuffer() {
  if (frameSurface_ != nullptr) SDL_FreeSurface(frameSurface_);
}

void SdlWindowFramebuffer::Upload(const uint8_t* pixels, int pitch, const SDL_Rect& area) {
  for (int y = area.y; y < area.y + area.h; ++y)
    std::memcpy(&frame_[size_t(y) * width_ + area.x], pixels + size_t(y) * pitch + size_t(area.x) * 4,
                size_t(area.w) * 4);
  // The seventeenth rectangle since the last present folds the sixteen noted ones and itself into
  // one, and the list grows again from there.
  if (changed_.size() < kMostRectangles) {
    changed_.push_back(area);
    return;
  }
  SDL_Rect bounds = area;
  for (const SDL_Rect& r : changed_) SDL_UnionRect(&bounds, &r, &bounds);
  changed_.assign(1, bounds);
}

bool SdlWindowFramebuffer::Copy(SDL_Surface* shown, const SDL_Rect& area) {
  const bool lock = SDL_MUSTLOCK(shown);
  if (lock && SDL_LockSurface(shown) != 0) return false;
  auto* to = static_cast<uint8_t*>(shown->pixels) + size_t(area.y) * shown->pitch +
             size_t(area.x) * shown->format->BytesPerPixel;
  // Both strides are those of full rows, the frame copy's and the surface's, since area may be
  // narrower than either.
  const int copied = SDL_ConvertPixels(area.w, area.h, kFrameFormat, &frame_[size_t(area.y) * width_ + area.x],
                                       width_ * 4, shown->format->format, to, shown->pitch);
  if (lock) SDL_UnlockSurface(shown);
  return copied == 0;
}

bool SdlWindowFramebuffer::SendWhole(SDL_Surface* shown) {
  const FrameMapping mapping = FrameMapping::Fit(shown->w, shown->h, width_, height_);
  SDL_Rect placed{mapping.placed.left, mapping.placed.top, mapping.placed.right - mapping.placed.left,
                  mapping.placed.bottom - mapping.placed.top};
  // At equal sizes the copy covers every pixel, so neither the black fill nor the scaling is
  // needed.
  if (shown->w == width_ && shown->h == height_) {
    if (!Copy(shown, SDL_Rect{0, 0, width_, height_})) return false;
  } else if (SDL_FillRect(shown, nullptr, SDL_MapRGB(shown->format, 0, 0, 0)) != 0 ||
             SDL_BlitScaled(frameSurface_, nullptr, shown, &placed) != 0) {
    return false;
  }
  return SDL_UpdateWindowSurface(window_) == 0;
}

bool SdlWindowFramebuffer::Present() {
  SDL_Surface* shown = SDL_GetWindowSurface(window_);
  if (shown == nullptr) return false;
  // A new surface holds nothing yet; a window of another size is drawn whole, scaled.
  const bool fresh = stale_ || shown != shown_ || shown->w != shownWidth_ || shown->h != shownHeight_;
  // Noted rectangles are in frame pixels and fit the window only unscaled: with an 800x600 frame
  // in a 1600x1200 window, (10, 10) is shown at (20, 20). Any change then redraws everything.
  const bool scaled = shown->w != width_ || shown->h != height_;
  if (fresh || (scaled && !changed_.empty())) {
    if (!SendWhole(shown)) return false;
  } else if (!changed_.empty()) {
    for (const SDL_Rect& r : changed_)
      if (!Copy(shown, r)) return false;
    if (SDL_UpdateWindowSurfaceRects(window_, changed_.data(), static_cast<int>(changed_.size())) != 0) return false;
  }
  changed_.clear();
  stale_ = false;
  shown_ = shown;
  shownWidth_ = shown->w;
  shownHeight_ = shown->h;
  return true;
}

}  // namespace platform
