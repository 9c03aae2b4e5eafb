#include "story/effects/FlakeCopy.h"

#include <algorithm>

#include "runtime/image/CImage.h"

bool FlakeCopy(CImage& target, const CImage& source, int32_t x, int32_t y, int opacity) {
  if (!target.IsValid() || !source.IsValid() || target.BitsPerPixel() != 32 || source.BitsPerPixel() != 32)
    return false;
  const int64_t W = target.Width(), H = target.Height(), w = source.Width(), h = source.Height();
  const int64_t left = std::max<int64_t>(x, 0), top = std::max<int64_t>(y, 0);
  const int64_t right = std::min<int64_t>(int64_t(x) + w, W), bottom = std::min<int64_t>(int64_t(y) + h, H);
  if (left >= right || top >= bottom) return false;
  const bool scaled = opacity < 255;
  const uint32_t o = static_cast<uint32_t>(std::max(opacity, 0));
  const int64_t count = right - left;
  for (int64_t row = top; row < bottom; ++row) {
    uint32_t* d = reinterpret_cast<uint32_t*>(target.Bits()) + row * W + left;
    const uint32_t* s = reinterpret_cast<const uint32_t*>(source.Bits()) + (row - y) * w + (left - x);
    for (int64_t i = 0; i < count; ++i) {
      uint32_t v = s[i];
      uint32_t a = v >> 24;
      if (scaled) a = (a * o) >> 8;
      if (a == 0) continue;
      v = (v & 0x00FFFFFFu) | (a << 24);
      if (v > d[i]) d[i] = v;
    }
  }
  return true;
}
