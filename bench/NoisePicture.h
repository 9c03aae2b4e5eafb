// Pictures of seeded noise for the story benchmarks: the same seed gives the
// same pixels in every run.
#pragma once
#include <cstddef>
#include <cstdint>
#include <random>

#include "runtime/image/CImage.h"

namespace bench_pictures {

// Every pixel random; alpha is the given one, or random too where it is negative.
inline void Fill(CImage& image, uint32_t seed, int alpha) {
  std::mt19937 rng(seed);
  auto* p = reinterpret_cast<uint32_t*>(image.Bits());
  for (size_t i = 0, n = size_t(image.Width()) * image.Height(); i < n; ++i)
    p[i] = (rng() & 0x00FFFFFFu) | (uint32_t(alpha < 0 ? rng() & 0xFF : alpha) << 24);
}

}  // namespace bench_pictures
