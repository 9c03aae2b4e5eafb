// The floor of putting a pass's dirty rectangles on a screen, the yardstick
// of a pass through dirty rectangles: each rectangle of the list (widened
// to even columns, as the compose widens it, and clipped to the frame)
// written once into the given pixels from the lowest layer drawn under it,
// and every other layer drawn under it read once, 32 bytes a load. Nothing
// is blended: any exact compose of the same rectangles reads and writes at
// least this. Returns the bytes read folded into one value, so that the
// loads can't be dropped; it only reads the list and the dirty rectangles,
// and TouchDirtyOnceAndShow ends the pass on a screen in memory.
#pragma once
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include "platform/FrameSize.h"
#include "runtime/display/DirtyRectList.h"
#include "runtime/display/Layer.h"
#include "runtime/display/LayerList.h"
#include "runtime/image/CImage.h"
#include "tests/support/MemorySurface.h"

namespace bench_pictures {

#if defined(__x86_64__)
// count pixels from p read once, folded.
__attribute__((target("avx2"))) inline uint64_t ReadPixels(const uint32_t* p, int count) {
  __m256i a = _mm256_setzero_si256(), b = a;
  int i = 0;
  for (; i + 16 <= count; i += 16) {
    a = _mm256_or_si256(a, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + i)));
    b = _mm256_or_si256(b, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + i + 8)));
  }
  if (i + 8 <= count) {
    a = _mm256_or_si256(a, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + i)));
    i += 8;
  }
  uint64_t folded = 0;
  for (; i < count; ++i) folded |= p[i];
  a = _mm256_or_si256(a, b);
  folded |= uint64_t(_mm256_extract_epi64(a, 0) | _mm256_extract_epi64(a, 1) | _mm256_extract_epi64(a, 2) |
                     _mm256_extract_epi64(a, 3));
  _mm256_zeroupper();
  return folded;
}
#else
inline uint64_t ReadPixels(const uint32_t* p, int count) {
  uint64_t folded = 0;
  for (int i = 0; i < count; ++i) folded |= p[i];
  return folded;
}
#endif

// The part of r on the screen that layer's picture covers (empty when none),
// and the picture's pixel under the part's top left.
inline RECT LayerPart(const Layer& layer, const RECT& r, const uint32_t*& first) {
  const CImage* picture = layer.Picture();
  const RECT& s = layer.sourceRect;
  // Screen column x shows picture column s.left + x - position.x.
  const int32_t dx = s.left - layer.position.x, dy = s.top - layer.position.y;
  const RECT part{std::max({r.left, std::max(s.left, 0) - dx}), std::max({r.top, std::max(s.top, 0) - dy}),
                  std::min({r.right, std::min(s.right, picture->Width()) - dx}),
                  std::min({r.bottom, std::min(s.bottom, picture->Height()) - dy})};
  if (part.left < part.right && part.top < part.bottom)
    first = reinterpret_cast<const uint32_t*>(picture->GetPixelAddress(part.left + dx, part.top + dy));
  return part;
}

inline uint64_t TouchDirtyOnce(const LayerList& list, const DirtyRectList& dirty, uint32_t* screen,
                               ptrdiff_t screenPitch) {
  uint64_t folded = 0;
  for (int i = 0; i < dirty.Count(); ++i) {
    if (!dirty.IsValid(i)) continue;
    const RECT& d = dirty.Rect(i);
    const RECT r{std::max(d.left & ~1, 0), std::max(d.top, 0), std::min((d.right + 1) & ~1, kFrameWidth),
                 std::min(d.bottom, kFrameHeight)};
    if (r.left >= r.right || r.top >= r.bottom) continue;
    const size_t rowBytes = size_t(r.right - r.left) * 4;
    bool written = false;
    for (size_t k = 0; k < list.Count(); ++k) {
      const Layer& layer = *list.At(k);
      if (!layer.IsDrawn() || !layer.Picture()->IsValid() || layer.Picture()->BitsPerPixel() != 32) continue;
      const uint32_t* p = nullptr;
      const RECT part = LayerPart(layer, r, p);
      if (part.left >= part.right || part.top >= part.bottom) continue;
      const ptrdiff_t pitch = layer.Picture()->Width();
      if (!written) {
        written = true;
        if (part.left == r.left && part.top == r.top && part.right == r.right && part.bottom == r.bottom) {
          for (int32_t y = r.top; y < r.bottom; ++y, p += pitch)
            std::memcpy(screen + y * screenPitch + r.left, p, rowBytes);
          continue;
        }
        // The lowest layer leaves some of the rectangle bare: written as zero.
        for (int32_t y = r.top; y < r.bottom; ++y) std::memset(screen + y * screenPitch + r.left, 0, rowBytes);
      }
      for (int32_t y = part.top; y < part.bottom; ++y, p += pitch) folded |= ReadPixels(p, part.right - part.left);
    }
    if (!written)
      for (int32_t y = r.top; y < r.bottom; ++y) std::memset(screen + y * screenPitch + r.left, 0, rowBytes);
  }
  return folded;
}

// A whole floor pass on a screen in memory: the list's dirty rectangles
// touched once into its pixels, shown, and the pass ended as a present
// ends it. Returns the folded bytes read.
inline uint64_t TouchDirtyOnceAndShow(LayerList& list, DirtyRectList& dirty, MemorySurface& screen) {
  const uint64_t folded = TouchDirtyOnce(list, dirty, screen.pixels.data(), kFrameWidth);
  screen.Present();
  dirty.Reset();
  list.SetChanged(false);
  return folded;
}

}  // namespace bench_pictures
