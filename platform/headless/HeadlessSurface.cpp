/*
 * Holds two pictures in memory: uploads write into pixels_, and Present copies it to shown_, so a
 * test can tell what was uploaded from what is on screen. source_ tracks whether the surface holds
 * a caller's whole picture, which lets UploadChanged copy only the changed parts; Open, Close and
 * Lose reset it.
 */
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
  source_.Forget();
  ++opens;
  return true;
}

void HeadlessSurface::Close() {
  open_ = false;
  pixels_.clear();
  source_.Forget();
}

// open_ stays true, so lost_ alone makes uploads and presents fail until the next Open. The screen
// turns to zeroes at once, without a Present.
void HeadlessSurface::Lose() {
  lost_ = true;
  source_.Forget();
  std::fill(pixels_.begin(), pixels_.end(), 0);
  shown_ = pixels_;
}

bool HeadlessSurface::Upload(const uint8_t* pixels, int pitch, const RECT& rect) {
  if (!open_ || lost_ || pixels == nullptr) return false;
  // On an 800x600 surface {-10, 590, 50, 620} is cut to {0, 590, 50, 600}. A rect with nothing
  // left succeeds without being counted.
  const int left = std::max(0, rect.left), top = std::max(0, rect.top);
  const int right = std::min(width, rect.right), bottom = std::min(height, rect.bottom);
  if (left >= right || top >= bottom) return true;
  ++uploads;
  const RECT r{left, top, right, bottom};
  uploadedRects.push_back(r);
  CopyRows(pixels, pitch, r);
  source_.Copied(pixels, r, width, height);
  return true;
}

bool HeadlessSurface::UploadChanged(const uint8_t* pixels, int pitch, const RECT& rect, const RECT* parts,
                                    size_t count) {
  // Copying only the parts would leave stale pixels around them if the surface did not already
  // hold this picture.
  if (!source_.HoldsWhole(pixels)) return Upload(pixels, pitch, rect);
  if (!open_ || lost_) return false;
  const RECT r{std::max(0, rect.left), std::max(0, rect.top), std::min(width, rect.right),
               std::min(height, rect.bottom)};
  if (r.left >= r.right || r.top >= r.bottom) return true;
  ++uploads;
  uploadedRects.push_back(r);
  for (size_t i = 0; i < count; ++i) {
    // Parts are cut to r, not just to the surface, so nothing outside rect is copied.
    const RECT p{std::max(r.left, parts[i].left), std::max(r.top, parts[i].top), std::min(r.right, parts[i].right),
                 std::min(r.bottom, parts[i].bottom)};
    if (p.left >= p.right || p.top >= p.bottom) continue;
    changedParts.push_back(p);
    CopyRows(pixels, pitch, p);
  }
  return true;
}

// pixels points at the picture's top left corner, not at r's, and pitch may be larger than the
// row's bytes.
void HeadlessSurface::CopyRows(const uint8_t* pixels, int pitch, const RECT& r) {
  for (int y = r.top; y < r.bottom; ++y)
    std::memcpy(&pixels_[(size_t(y) * width + r.left) * 4], pixels + size_t(y) * pitch + size_t(r.left) * 4,
                size_t(r.right - r.left) * 4);
}

bool HeadlessSurface::Present() {
  if (!open_ || lost_ || refusePresent) return false;
  ++presents;
  shown_ = pixels_;
  return true;
}

uint32_t HeadlessSurface::ShownAt(int x, int y) const {
  // The size check covers the time between Open, which empties shown_, and the first Present.
  if (x < 0 || y < 0 || x >= width || y >= height || shown_.size() != size_t(width) * height * 4) return 0;
  const uint8_t* p = &shown_[(size_t(y) * width + x) * 4];
  return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

uint32_t HeadlessSurface::PixelAt(int x, int y) const {
  // Close empties pixels_ but keeps width and height, so the bounds alone are not enough.
  if (x < 0 || y < 0 || x >= width || y >= height || pixels_.empty()) return 0;
  const uint8_t* p = &pixels_[(size_t(y) * width + x) * 4];
  return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

}  // namespace platform
