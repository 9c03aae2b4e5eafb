#include "platform/sdl/SdlSurface.h"

#include <algorithm>

#include "platform/FrameMapping.h"

namespace platform {

SdlSurface::~SdlSurface() { Close(); }

bool SdlSurface::Open(int width, int height) {
  Close();
  SDL_Window* window = window_.Native();
  if (window == nullptr || width <= 0 || height <= 0) return false;
  renderer_ = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED);
  if (renderer_ == nullptr) renderer_ = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
  if (renderer_ == nullptr) return false;
  // ARGB8888 in memory on little-endian is the frame's blue, green, red, alpha.
  texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, width, height);
  if (texture_ == nullptr) {
    Close();
    return false;
  }
  // The frame's alpha bytes are not opacity: the texture is copied, never blended.
  SDL_SetTextureBlendMode(texture_, SDL_BLENDMODE_NONE);
  width_ = width;
  height_ = height;
  changed_ = true;
  lost_ = false;
  return true;
}

void SdlSurface::Close() {
  if (texture_ != nullptr) SDL_DestroyTexture(texture_);
  if (renderer_ != nullptr) SDL_DestroyRenderer(renderer_);
  texture_ = nullptr;
  renderer_ = nullptr;
}

bool SdlSurface::Upload(const uint8_t* pixels, int pitch, const RECT& rect) {
  if (texture_ == nullptr || lost_ || pixels == nullptr) return false;
  const int left = std::max(0, rect.left), top = std::max(0, rect.top);
  const int right = std::min(width_, rect.right), bottom = std::min(height_, rect.bottom);
  if (left >= right || top >= bottom) return true;
  const SDL_Rect area{left, top, right - left, bottom - top};
  if (SDL_UpdateTexture(texture_, &area, pixels + size_t(top) * pitch + size_t(left) * 4, pitch) != 0) return false;
  changed_ = true;
  return true;
}

bool SdlSurface::Present() {
  if (texture_ == nullptr || lost_) return false;
  // A renderer's back buffer is undefined after presenting, so each present
  // draws the whole texture; with nothing new the window keeps what it shows.
  if (!changed_) return true;
  int outW = 0, outH = 0;
  SDL_GetRendererOutputSize(renderer_, &outW, &outH);
  const FrameMapping mapping = FrameMapping::Fit(outW, outH, width_, height_);
  const SDL_Rect target{mapping.placed.left, mapping.placed.top, mapping.placed.right - mapping.placed.left,
                        mapping.placed.bottom - mapping.placed.top};
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  if (SDL_RenderClear(renderer_) != 0 || SDL_RenderCopy(renderer_, texture_, nullptr, &target) != 0) return false;
  SDL_RenderPresent(renderer_);
  changed_ = false;
  return true;
}

}  // namespace platform
