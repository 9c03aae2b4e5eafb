#include "platform/headless/HeadlessSurface.h"

#include <algorithm>
#include <cstring>

namespace platform {

bool HeadlessSurface::Open(int w, int h) {
  if (refuseOpen || w <= 0 || h <= 0) return false;
  width = w;
  height = h;
  pixels_.assign(size_t(w) * h * 4, 0);
  shown_.clear();
  open_ = true;
  lost_ = false;
  ++opens;
  return true;
}

void HeadlessSurface::Close() {
  open_ = false;
  pixels_.clear();
}

void HeadlessSurface::Lose() {
  lost_ = true;
  std::fill(pixels_.begin(), pixels_.end(), 0);
  shown_ = pixels_;
}

bool HeadlessSurface::Upload(const uint8_t* pixels, int pitch, const RECT& rect) {
  if (!open_ || lost_ || pixels == nullptr) return false;
  const int left = std::max(0, rect.left), top = std::max(0, rect.top);
  const int right = std::min(width, rect.right), bottom = std::min(height, rect.bottom);
  if (left >= right || top >= bottom) return true;
  ++uploads;
  uploadedRects.push_back({left, top, right, bottom});
  for (int y = top; y < bottom; ++y) {
    std::memcpy(&pixels_[(size_t(y) * width + left) * 4], pixels + size_t(y) * pitch + size_t(left) * 4,
                size_t(right - left) * 4);
  }
  return true;
}

bool HeadlessSurface::Present() {
  if (!open_ || lost_ || refusePresent) return false;
  ++presents;
  shown_ = pixels_;
  return true;
}

uint32_t HeadlessSurface::ShownAt(int x, int y) const {
  if (x < 0 || y < 0 || x >= width || y >= height || shown_.size() != size_t(width) * height * 4) return 0;
  const uint8_t* p = &shown_[(size_t(y) * width + x) * 4];
  return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

uint32_t HeadlessSurface::PixelAt(int x, int y) const {
  if (x < 0 || y < 0 || x >= width || y >= height || pixels_.empty()) return 0;
  const uint8_t* p = &pixels_[(size_t(y) * width + x) * 4];
  return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

}  // namespace platform
