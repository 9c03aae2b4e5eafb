/*
 * Keeps a picture as one block of rows with no padding, and fills, copies, blends and reads its
 * pixels. Shape is where the dimensions, the byte count and the store are set together, and Create
 * and Copy both go through it, so pixel addresses follow from those fields while valid_ holds.
 * Drawing first cuts the rectangles to what both pictures have; the three blends then hand one
 * clipped rectangle to blend_kernels, while the other operations walk the rows themselves. Blends
 * and colour operations want 32 bits per pixel and do nothing at other depths.
 */
#include "runtime/image/CImage.h"
#include "platform/FrameSize.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "platform/DebugOutput.h"
#include "runtime/image/BlendKernels.h"

namespace {


// A COLORREF has red in its lowest byte, a stored pixel has blue there, so the two swap: RGB(0x11,
// 0x22, 0x33), which is 0x00332211, with alpha 255 is stored as 0xFF112233. Only the low eight
// bits of alpha count, so 256 gives 0.
inline uint32_t StoredFromColour(COLORREF colour, int alpha) {
  return (static_cast<uint32_t>(alpha & 0xFF) << 24) | (static_cast<uint32_t>(GetRValue(colour)) << 16) |
         (static_cast<uint32_t>(GetGValue(colour)) << 8) | GetBValue(colour);
}

// A rectangle of the image, or the whole image, limited to it.
bool ClipToImage(const RECT* rect, int32_t width, int32_t height, RECT& out) {
  out = rect ? *rect : RECT{0, 0, width, height};
  out.left = std::max(out.left, 0);
  out.top = std::max(out.top, 0);
  out.right = std::min(out.right, width);
  out.bottom = std::min(out.bottom, height);
  // False for an empty or reversed rectangle as well as one wholly outside, so callers may take
  // right - left and bottom - top as positive.
  return out.left < out.right && out.top < out.bottom;
}

// Calls rect(dst, dstPitch, src, srcPitch, width, height) once with the part of
// a 32-bit source that meets a 32-bit destination; pitches are in pixels.
template <typename Rect>
void ForBlendRect(CImage* dest, const CImage* source, const RECT* sourceRect, const POINT* point, Rect rect) {
  if (!source || !dest->IsValid() || !source->IsValid() || dest->BitsPerPixel() != 32 ||
      source->BitsPerPixel() != 32)
    return;
  RECT s = sourceRect ? *sourceRect : RECT{0, 0, source->Width(), source->Height()};
  POINT at = point ? *point : POINT{};
  if (!CImage::ClipPlacement(s, at, source->Width(), source->Height(), dest->Width(), dest->Height())) return;
  // Width serves as the pitch in pixels because Shape leaves no padding between rows. Both
  // addresses are non-null here, as ClipPlacement succeeds only with a non-empty part inside both
  // pictures.
  rect(reinterpret_cast<uint32_t*>(dest->GetPixelAddress(at.x, at.y)), ptrdiff_t(dest->Width()),
       reinterpret_cast<const uint32_t*>(source->GetPixelAddress(s.left, s.top)), ptrdiff_t(source->Width()),
       s.right - s.left, s.bottom - s.top);
}

}  // namespace

// Cuts s and moves at so that the part left lies inside a sw by sh source and a W by H
// destination. A 100 wide source placed at x = -30 becomes columns 30..99 at x = 0. On false, at
// is untouched but s may already be changed.
bool CImage::ClipPlacement(RECT& s, POINT& at, int32_t sw, int32_t sh, int32_t W, int32_t H) {
  int32_t dx = at.x, dy = at.y;
  // 64-bit sums: positions and rectangles come from callers unchecked.
  if (int64_t(dx) + (int64_t(s.right) - s.left) < 0 || dx > W) return false;
  if (int64_t(dy) + (int64_t(s.bottom) - s.top) < 0 || dy > H) return false;
  if (dx < 0) {
    s.left -= dx;
    dx = 0;
    if (s.left > s.right) return false;
  }
  if (dy < 0) {
    s.top -= dy;
    dy = 0;
    if (s.top > s.bottom) return false;
  }
  // Columns before the source's start hold no pixels, so the target moves right by as many: left =
  // -10 at x = 5 becomes left = 0 at x = 15. The right edge is cut after this, because it depends
  // on the final dx.
  if (s.left < 0) {
    dx -= s.left;
    s.left = 0;
  }
  if (s.top < 0) {
    dy -= s.top;
    s.top = 0;
  }
  s.right = std::min(s.right, sw);
  s.bottom = std::min(s.bottom, sh);
  // With W = 800, dx = 750 and a part 100 wide, right becomes left + 50. If dx has moved past W,
  // right falls below left and the next test rejects it.
  if (int64_t(dx) + (int64_t(s.right) - s.left) > W) s.right = s.left + W - dx;
  if (int64_t(dy) + (int64_t(s.bottom) - s.top) > H) s.bottom = s.top + H - dy;
  if (s.left >= s.right || s.top >= s.bottom) return false;
  at = POINT{dx, dy};
  return true;
}

CImage::CImage() = default;

// Create's result is lost here, so a caller has to ask IsValid before relying on the store.
CImage::CImage(int32_t width, int32_t height, int32_t bpp) { Create(width, height, bpp); }

CImage::~CImage() { Release(); }

// Memory from the aligned operator new must go back through the delete with the same alignment; a
// plain delete[] would be undefined behaviour.
void CImage::StoreDelete::operator()(uint8_t* p) const { ::operator delete[](p, std::align_val_t(kStoreAlignment)); }

bool CImage::Create(int32_t width, int32_t height, int32_t bpp) { return Shape(width, height, bpp, true); }

// Arguments are checked before any field changes, so a refused shape leaves the old picture
// intact. A failed allocation comes later: the old pixels are gone and the image is invalid.
bool CImage::Shape(int32_t width, int32_t height, int32_t bpp, bool zeroFresh) {
  if ((bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32) || width <= 0 || height <= 0) return false;
  // Worked in 64 bits so that the size test sees the true product: four bytes times two of the
  // largest int32_t sides still fits.
  const uint64_t bytes = uint64_t(bpp / 8) * uint64_t(width) * uint64_t(height);
  if (width > kMaxSide || height > kMaxSide || bytes > kMaxBytes) return false;
  name_.clear();
  width_ = width;
  height_ = height;
  bpp_ = bpp;
  bytesPerPixel_ = bpp / 8;
  pitch_ = bytesPerPixel_ * width;
  size_ = static_cast<uint32_t>(bytes);
  // A store that is large enough is kept, with its old bytes, whatever zeroFresh says: going from
  // 100x100 to 50x50 at 32 bits needs 10000 of the 40000 bytes held. Call Clear where zeros
  // matter.
  if (capacity_ < size_) {
    // Freed before the new request, so that both blocks are never held at once; capacity_ drops to
    // 0 with it, so a failed allocation cannot leave a size with no store behind it.
    store_.reset();
    capacity_ = 0;
    store_.reset(zeroFresh ? new (std::align_val_t(kStoreAlignment), std::nothrow) uint8_t[size_]()
                           : new (std::align_val_t(kStoreAlignment), std::nothrow) uint8_t[size_]);
    if (!store_) {
      valid_ = false;
      return false;
    }
    capacity_ = size_;
  }
  valid_ = true;
  return true;
}

void CImage::Release() {
  if (!valid_) return;
  store_.reset();
  capacity_ = 0;
  valid_ = false;
}

void CImage::Clear() {
  if (valid_) std::memset(store_.get(), 0, size_);
}

bool CImage::Copy(const CImage* source) {
  if (!source || !source->IsValid()) return false;
  // Must come before Shape, which would clear this image's own name.
  if (source == this) return true;
  // Every byte is copied over: a fresh store needs no zeros first.
  if (!Shape(source->width_, source->height_, source->bpp_, false)) return false;
  std::memcpy(store_.get(), source->store_.get(), size_);
  // Set after Shape, which empties name_.
  name_ = source->name_;
  return true;
}

uint8_t* CImage::Bits() const {
  if (!valid_ || width_ < 1 || height_ < 1) return nullptr;
  return store_.get();
}

// Null for an invalid image or a point outside it; GetPixelRaw, SetPixel and MaxBlt lean on this
// as their bounds check.
uint8_t* CImage::GetPixelAddress(int32_t x, int32_t y) const {
  if (!valid_ || x < 0 || y < 0 || x >= width_ || y >= height_) return nullptr;
  return store_.get() + size_t(y) * size_t(pitch_) + size_t(x) * size_t(bytesPerPixel_);
}

void CImage::FillRect(const RECT* rect, COLORREF colour, int alpha) {
  RECT r;
  if (!valid_ || bpp_ != 32 || !ClipToImage(rect, width_, height_, r)) return;
  const uint32_t value = StoredFromColour(colour, alpha);
  for (int32_t y = r.top; y < r.bottom; ++y) {
    uint32_t* row = reinterpret_cast<uint32_t*>(GetPixelAddress(r.left, y));
    std::fill(row, row + (r.right - r.left), value);
  }
}

// Replaces the colour outright and scales the alpha already there, with no blending.
void CImage::FillRectAlpha(const RECT* rect, COLORREF colour, int opacity) {
  RECT r;
  if (!valid_ || bpp_ != 32 || !ClipToImage(rect, width_, height_, r)) return;
  opacity = std::clamp(opacity, 0, 255);
  const uint32_t bgr = StoredFromColour(colour, 0);
  for (int32_t y = r.top; y < r.bottom; ++y) {
    uint32_t* row = reinterpret_cast<uint32_t*>(GetPixelAddress(r.left, y));
    for (int32_t x = 0; x < r.right - r.left; ++x) {
      // The shift divides by 256, so even opacity 255 takes alpha 255 down to 254 (65025 >> 8),
      // and repeated calls keep lowering it.
      const uint32_t a = ((row[x] >> 24) * uint32_t(opacity)) >> 8;
      row[x] = bgr | (a << 24);
    }
  }
}

void CImage::ClearToColor(COLORREF colour) {
  name_.clear();
  if (!valid_ || bpp_ != 32) return;
  uint32_t* p = reinterpret_cast<uint32_t*>(store_.get());
  std::fill(p, p + size_t(width_) * height_, StoredFromColour(colour, 255));
}

void CImage::Invert() {
  if (!valid_) return;
  uint8_t* p = store_.get();
  if (bpp_ == 32) {
    uint32_t* q = reinterpret_cast<uint32_t*>(p);
    // The mask spares the top byte, so transparency survives the inversion.
    for (size_t i = 0, n = size_t(width_) * height_; i < n; ++i) q[i] ^= 0x00FFFFFFu;
  } else if (bpp_ == 24 || bpp_ == 8) {
    for (uint32_t i = 0; i < size_; ++i) p[i] ^= 0xFF;
  }
}

// The target corner must lie inside the image: a negative x or y is refused, not clipped. True can
// also mean that nothing was copied, as with a null source or an empty part.
bool CImage::Blt(const CImage* source, const RECT* sourceRect, int32_t x, int32_t y) {
  if (!valid_ || x < 0 || y < 0 || x >= width_ || y >= height_) return false;
  if (!source) return true;
  if (source->IsValid() && source->bpp_ != bpp_) {
    // Rows of another depth have no pixel layout here: copying them would draw noise.
    DebugPrintf("CImage::Blt() : cannot copy %d bits per pixel into %d.\n", static_cast<int>(source->bpp_),
                static_cast<int>(bpp_));
    return false;
  }
  const int32_t sw = source->Width(), sh = source->Height();
  RECT s = sourceRect ? *sourceRect : RECT{0, 0, sw, sh};
  s.left = std::max(s.left, 0);
  s.top = std::max(s.top, 0);
  s.right = std::min(s.right, sw);
  s.bottom = std::min(s.bottom, sh);
  const int32_t w = std::min(s.right - s.left, width_ - x);
  const int32_t h = std::min(s.bottom - s.top, height_ - y);
  if (w <= 0 || h <= 0) return true;
  const size_t rowBytes = size_t(w) * bytesPerPixel_;
  uint8_t* to = GetPixelAddress(x, y);
  const uint8_t* from = source->GetPixelAddress(s.left, s.top);
  // The image may be its own source, and memmove allows for a row that overlaps itself.
  for (int32_t i = 0; i < h; ++i, to += pitch_, from += source->pitch_) std::memmove(to, from, rowBytes);
  return true;
}

void CImage::AlphaBlt(const CImage* source, const RECT* sourceRect, const POINT* dest) {
  ForBlendRect(this, source, sourceRect, dest,
               [](uint32_t* d, ptrdiff_t dp, const uint32_t* s, ptrdiff_t sp, int32_t w, int32_t h) {
                 blend_kernels::AlphaBlendRect(blend_kernels::Best(), d, dp, s, sp, w, h);
               });
}

void CImage::AlphaBltOpacity(const CImage* source, const RECT* sourceRect, const POINT* dest, int opacity) {
  // The opacity kernel takes 1..254, so both ends are settled before it. The plain blend also
  // treats the alpha byte differently, weighting it by source alpha as it does the colours.
  if (opacity >= 255) return AlphaBlt(source, sourceRect, dest);
  if (opacity < 1) return;
  ForBlendRect(this, source, sourceRect, dest,
               [opacity](uint32_t* d, ptrdiff_t dp, const uint32_t* s, ptrdiff_t sp, int32_t w, int32_t h) {
                 blend_kernels::AlphaBlendOpacityRect(blend_kernels::Best(), d, dp, s, sp, w, h, opacity);
               });
}

void CImage::BltNonTransparent(const CImage* source, const RECT* sourceRect, const POINT* dest) {
  ForBlendRect(this, source, sourceRect, dest,
               [](uint32_t* d, ptrdiff_t dp, const uint32_t* s, ptrdiff_t sp, int32_t w, int32_t h) {
                 blend_kernels::CopyNonTransparentRect(blend_kernels::Best(), d, dp, s, sp, w, h);
               });
}

// Keeps the larger of source and destination pixel, compared as whole 32-bit numbers: alpha
// decides first, then red, green and blue. The rectangle is cut to the frame size, not to this
// image, and true is returned even when the depths rule out drawing.
bool CImage::MaxBlt(const CImage* source, const RECT* sourceRect, int32_t x, int32_t y, int opacity) {
  if (!source) return false;
  RECT s = sourceRect ? *sourceRect : RECT{0, 0, source->Width(), source->Height()};
  int64_t w = int64_t(s.right) - s.left, h = int64_t(s.bottom) - s.top;
  if (x >= kFrameWidth || y >= kFrameHeight || x + w <= 0 || y + h <= 0 || !valid_) return false;
  if (x < 0) {
    s.left -= x;
    w += x;
    x = 0;
  } else if (x + w > kFrameWidth) {
    const int64_t cut = x + w - kFrameWidth;
    s.right -= static_cast<int32_t>(cut);
    w -= cut;
    if (s.right <= s.left) return false;
  }
  if (y < 0) {
    s.top -= y;
    h += y;
    y = 0;
  } else if (y + h > kFrameHeight) {
    const int64_t cut = y + h - kFrameHeight;
    s.bottom -= static_cast<int32_t>(cut);
    h -= cut;
    if (s.bottom <= s.top) return false;
  }
  if (bpp_ != 32 || source->BitsPerPixel() != 32) return true;
  // Source alpha after scaling: at opacity 128, alpha 200 becomes 100 and alpha 1 becomes 0, which
  // is skipped like a transparent pixel. A negative opacity counts as 0 and draws nothing.
  uint8_t table[256];
  const bool scaled = opacity < 255;
  if (scaled)
    for (int a = 0; a < 256; ++a) table[a] = static_cast<uint8_t>((a * std::max(opacity, 0)) >> 8);
  for (int64_t i = 0; i < h; ++i) {
    const int32_t dy = y + int32_t(i), sy = s.top + int32_t(i);
    for (int64_t j = 0; j < w; ++j) {
      const int32_t dx = x + int32_t(j), sx = s.left + int32_t(j);
      uint32_t* d = reinterpret_cast<uint32_t*>(GetPixelAddress(dx, dy));
      const uint32_t* p = reinterpret_cast<const uint32_t*>(source->GetPixelAddress(sx, sy));
      // Covers the pixels that the frame cut lets through but that lie outside either picture.
      if (!d || !p) continue;
      uint32_t v = *p;
      const uint32_t a = v >> 24;
      if (scaled) {
        if (table[a] == 0) continue;
        v = (v & 0x00FFFFFFu) | (uint32_t(table[a]) << 24);
      } else if (a == 0) {
        continue;
      }
      if (v > *d) *d = v;
    }
  }
  return true;
}

uint32_t CImage::GetPixel(int32_t x, int32_t y) const {
  const uint32_t raw = GetPixelRaw(x, y);
  // Swaps red and blue back to COLORREF order and keeps alpha on top: 0xFF112233 is returned as
  // 0xFF332211.
  return (raw & 0xFF00FF00u) | ((raw >> 16) & 0xFF) | ((raw & 0xFF) << 16);
}

// Returns 0 for a point outside or another depth, the same value as a fully transparent black
// pixel.
uint32_t CImage::GetPixelRaw(int32_t x, int32_t y) const {
  if (bpp_ != 32) return 0;
  const uint8_t* p = GetPixelAddress(x, y);
  if (!p) return 0;
  uint32_t v;
  std::memcpy(&v, p, 4);
  return v;
}

void CImage::SetPixel(int32_t x, int32_t y, COLORREF colour, int alpha) {
  if (bpp_ != 32) return;
  uint8_t* p = GetPixelAddress(x, y);
  if (!p) return;
  const uint32_t v = StoredFromColour(colour, alpha);
  std::memcpy(p, &v, 4);
}
