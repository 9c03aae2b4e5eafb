// Reading pictures' pixels in tests: colour without alpha, alpha, and the
// comparison that allows blending's rounding.
#pragma once
#include <cstdint>

#include "runtime/image/CImage.h"

namespace pixel_checks {

inline uint32_t Rgb(const CImage& image, int x, int y) { return image.GetPixel(x, y) & 0xFFFFFFu; }
inline uint32_t Alpha(const CImage& image, int x, int y) { return image.GetPixel(x, y) >> 24; }

// Blending an opaque picture over an opaque one may be off by a step of
// rounding in each channel; copies are exact.
inline bool NearColour(uint32_t actual, uint32_t expected) {
  for (int shift : {0, 8, 16}) {
    const int a = int(actual >> shift & 0xFF), e = int(expected >> shift & 0xFF);
    if (a - e > 2 || e - a > 2) return false;
  }
  return true;
}

}  // namespace pixel_checks
