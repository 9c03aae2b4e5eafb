/*
 * Draws one 32-bit picture into another, or changes one in place, row by row. A picture that fails
 * Is32 leaves everything untouched. Colour work keeps the channels apart inside packed
 * alpha-red-green-blue words, while the stretches pick single source pixels and do no smoothing.
 * Scale works through StretchRect, and the other stretches through StretchToRect, which takes its
 * positions from MakeStepTable. The CImage members at the end pass their own picture in as the
 * destination.
 */
#include "runtime/image/ImageFilter.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <vector>

#include "runtime/image/CImage.h"

namespace {

bool Is32(const CImage* img) { return img && img->IsValid() && img->BitsPerPixel() == 32; }

uint32_t* Row(const CImage* img, int32_t y) { return reinterpret_cast<uint32_t*>(img->GetPixelAddress(0, y)); }

// Gives each target row one gradient colour and lets channel mix it into red, green and blue.
// channel must return 0 to 255, as its result is shifted into the pixel unmasked.
template <typename Channel>
bool GradientBlend(CImage* target, const CImage* gradient, int32_t rowOffset, Channel channel) {
  if (!Is32(target) || !Is32(gradient)) return false;
  const int32_t th = target->Height(), gh = gradient->Height();
  // One colour per gradient row: its first pixel; a short gradient is padded
  // above with its top-left colour.
  std::vector<uint32_t> ramp;
  int32_t rampHeight = gh;
  if (gh < th) {
    rampHeight = th;
    ramp.assign(size_t(th), (Row(gradient, 0)[0] & 0x00FFFFFFu) | 0xFF000000u);
    for (int32_t i = 0; i < gh; ++i) ramp[size_t(th - gh + i)] = Row(gradient, i)[0];
  } else {
    ramp.resize(size_t(gh));
    for (int32_t i = 0; i < gh; ++i) ramp[size_t(i)] = Row(gradient, i)[0];
  }
  // A negative rowOffset lines up the last rows: 600 ramp rows and 100 target rows start at 500.
  // Otherwise the offset moves the start, so the same ramp with rowOffset 50 starts at 50.
  const int32_t r0 = rowOffset < 0 ? rampHeight - th : rampHeight + rowOffset - 600;
  for (int32_t y = 0; y < th; ++y) {
    // Rows beyond the gradient take its nearest row.
    const uint32_t g = ramp[size_t(std::clamp(r0 + y, 0, rampHeight - 1))];
    uint32_t* row = Row(target, y);
    for (int32_t x = 0; x < target->Width(); ++x) {
      uint32_t p = row[x];
      if ((p >> 24) == 0) continue;
      uint32_t out = p & 0xFF000000u;
      for (int shift = 0; shift < 24; shift += 8)
        out |= uint32_t(channel(int((p >> shift) & 0xFF), int((g >> shift) & 0xFF))) << shift;
      row[x] = out;
    }
  }
  return true;
}

}  // namespace

namespace ImageFilter {

bool OverlayGradient(CImage* target, const CImage* gradient, int32_t rowOffset) {
  // Dark channels are multiplied, bright ones screened, both doubled. With g at 128, c = 100 gives
  // 2 * (13055 >> 8) = 100 and c = 200 gives 255 - 2 * (7240 >> 8) = 199.
  return GradientBlend(target, gradient, rowOffset, [](int c, int g) {
    if (c < 128) return std::min(255, 2 * ((c * g + 255) >> 8));
    return 255 - std::min(255, 2 * (((255 - c) * (255 - g) + 255) >> 8));
  });
}

bool ScreenGradient(CImage* target, const CImage* gradient, int32_t rowOffset) {
  // The added 1 makes black over black come out as 255 - (254 + 1) = 0; the highest result is 254.
  return GradientBlend(target, gradient, rowOffset,
                       [](int c, int g) { return 255 - ((((255 - c) * (255 - g)) >> 8) + 1); });
}

// Each output channel is a weighted sum with 16 fraction bits. With value 0, saturation 0 makes D
// zero and leaves pixels unchanged, while -100 makes A zero and gives all three channels the same
// grey.
bool SaturationBrightness(CImage* picture, int32_t hue, int32_t saturation, int32_t value) {
  if (!Is32(picture)) return false;
  const int64_t S = std::clamp(saturation + 100, 0, 200);
  const int64_t A = S * 65536 / 100;
  const int64_t D = 65536 - A;
  auto k = [&](int64_t w) {
    const int64_t p = w * D;
    // floor division for negative products
    const int64_t q = p >= 0 ? p / 65536 : -((-p + 65535) / 65536);
    // Adds value / 256 of each input channel to every output: with saturation 0 and value 10, a
    // grey of 100 rises to 7321600 >> 16 = 111, while black stays black.
    return q + 256 * int64_t(value);
  };
  const int64_t kR = k(19595), kG = k(38470), kB = k(7471);
  int64_t tR[256], tG[256], tB[256], tRA[256], tGA[256], tBA[256];
  for (int i = 0; i < 256; ++i) {
    tR[i] = i * kR;
    tG[i] = i * kG;
    tB[i] = i * kB;
    tRA[i] = i * (kR + A);
    tGA[i] = i * (kG + A);
    tBA[i] = i * (kB + A);
  }
  // Clamped after the shift, because strong settings can push a sum below 0 or above 255.
  auto clamp8 = [](int64_t v) { return uint32_t(std::clamp<int64_t>(v >> 16, 0, 255)); };
  for (int32_t y = 0; y < picture->Height(); ++y) {
    uint32_t* row = Row(picture, y);
    for (int32_t x = 0; x < picture->Width(); ++x) {
      const uint32_t p = row[x];
      if ((p >> 24) == 0) continue;
      const int r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
      const uint32_t nr = clamp8(tRA[r] + tG[g] + tB[b]);
      const uint32_t ng = clamp8(tR[r] + tGA[g] + tB[b]);
      const uint32_t nb = clamp8(tR[r] + tG[g] + tBA[b]);
      row[x] = (p & 0xFF000000u) | nr << 16 | ng << 8 | nb;
    }
  }
  return true;
}

// Enlarges by repeating source pixels. A rectangle that is empty, reaches outside its picture or
// would shrink either side draws nothing.
void StretchRect(CImage* dest, const CImage* source, const RECT* destRect, const RECT* sourceRect) {
  if (!Is32(dest) || !Is32(source) || !destRect || !sourceRect) return;
  // Callers pass rectangles inside both pictures; anything else is cut to them.
  RECT d = *destRect, s = *sourceRect;
  if (d.left < 0 || d.top < 0 || d.right > dest->Width() || d.bottom > dest->Height()) return;
  if (s.left < 0 || s.top < 0 || s.right > source->Width() || s.bottom > source->Height()) return;
  const int32_t dw = d.right - d.left, dh = d.bottom - d.top, sw = s.right - s.left, sh = s.bottom - s.top;
  if (dw <= 0 || dh <= 0 || sw <= 0 || sh <= 0 || sw > dw || sh > dh) return;
  std::vector<int32_t> column(static_cast<size_t>(dw));
  // Starting half a step down centres the repeats: 2 source columns over 4 give 0, 0, 1, 1. As sw
  // is at most dw, sx moves by at most one per column, and the last column reads the last source
  // column.
  int64_t err = 1 - dw;
  int32_t sx = s.left;
  for (int32_t i = 0; i < dw; ++i) {
    column[size_t(i)] = sx;
    err += 2 * (sw - 1);
    if (err >= 0) {
      ++sx;
      err -= 2 * (dw - 1);
    }
  }
  err = 1 - dh;
  int32_t sy = s.top;
  bool moved = true;
  for (int32_t j = 0; j < dh; ++j) {
    uint32_t* out = Row(dest, d.top + j) + d.left;
    if (moved || j == 0) {
      const uint32_t* in = Row(source, sy);
      for (int32_t i = 0; i < dw; ++i) out[i] = in[column[size_t(i)]];
    } else {
      std::memcpy(out, Row(dest, d.top + j - 1) + d.left, size_t(dw) * 4);
    }
    err += 2 * (sh - 1);
    moved = err >= 0;
    if (moved) {
      ++sy;
      err -= 2 * (dh - 1);
    }
  }
}

// Zooms into the middle of the area both sizes share: width 640 and factor 2 take 320 source
// columns from 160 on. A factor that truncates either side to 0 draws nothing.
void Scale(CImage* dest, const CImage* source, double factor) {
  if (!Is32(dest) || !Is32(source)) return;
  if (factor <= 1.0) {
    dest->Copy(source);
    return;
  }
  const int32_t w = std::min(dest->Width(), source->Width()), h = std::min(dest->Height(), source->Height());
  const int32_t sw = int32_t(w * (1.0 / factor)), sh = int32_t(h * (1.0 / factor));
  const RECT s{(w - sw) / 2, (h - sh) / 2, (w - sw) / 2 + sw, (h - sh) / 2 + sh};
  const RECT d{0, 0, dest->Width(), dest->Height()};
  StretchRect(dest, source, &d, &s);
}

// Works backwards from each destination pixel to the source pixel it shows, so no holes appear.
// destCentre shows sourceCentre at any angle; at a quarter turn, the pixel 5 to its right shows
// the one 5 below sourceCentre. A null centre means (0, 0).
void RotateBlit(CImage* dest, const CImage* source, const POINT* destCentre, const POINT* sourceCentre, double angle) {
  if (!Is32(dest) || !Is32(source)) return;
  const POINT P = destCentre ? *destCentre : POINT{};
  const POINT Q = sourceCentre ? *sourceCentre : POINT{};
  // Sine and cosine carry 10 fraction bits; the later shift rounds down, so -0.5 becomes -1 and
  // counts as outside.
  const int64_t s = int64_t(std::sin(angle) * 1024), c = int64_t(std::cos(angle) * 1024);
  // The source's rows looked up once, not once a pixel: a shake turns the whole screen each frame.
  const int32_t sw = source->Width(), sh = source->Height(), dw = dest->Width(), dh = dest->Height();
  std::vector<const uint32_t*> rows(static_cast<size_t>(sh));
  for (int32_t y = 0; y < sh; ++y) rows[size_t(y)] = Row(source, y);
  const uint32_t* const* row = rows.data();
  for (int32_t y = 0; y < dh; ++y) {
    uint32_t* out = Row(dest, y);
    for (int32_t x = 0; x < dw; ++x) {
      const int64_t sx = (1024 * int64_t(Q.x) + (x - P.x) * c - (y - P.y) * s) >> 10;
      const int64_t sy = (1024 * int64_t(Q.y) + (x - P.x) * s + (y - P.y) * c) >> 10;
      // Negative positions wrap to huge ones: one test a side.
      out[x] = uint64_t(sx) < uint64_t(sw) && uint64_t(sy) < uint64_t(sh) ? row[sy][sx] : 0xFF000000u;
    }
  }
}

void BlendHalf(CImage* dest, const CImage* source) {
  if (!Is32(dest) || !Is32(source)) return;
  const int32_t w = std::min(dest->Width(), source->Width()), h = std::min(dest->Height(), source->Height());
  for (int32_t y = 0; y < h; ++y) {
    uint32_t* d = Row(dest, y);
    const uint32_t* s = Row(source, y);
    for (int32_t x = 0; x < w; ++x) {
      // Clearing each channel's low bit keeps it out of the channel below; the last term returns
      // the 1 lost when both are odd: 3 and 5 give 1 + 2 + 1 = 4.
      const uint32_t a = d[x], b = s[x];
      // Per-channel floor average without carries between channels.
      const uint32_t avg = ((a & 0x00FEFEFEu) >> 1) + ((b & 0x00FEFEFEu) >> 1) + (a & b & 0x00010101u);
      // Alpha is the bitwise AND: 255 with 255 stays 255, and 0 with anything gives 0.
      d[x] = (avg & 0x00FFFFFFu) | (a & b & 0xFF000000u);
    }
  }
}

// The steps up to entry i add up to the source position, so callers keep a running sum. For n = 5
// and m = 3 the table is 0, 0, 1, 0, 1 and the sums are 0, 0, 1, 1, 2.
void MakeStepTable(int32_t* table, int32_t n, int32_t m) {
  if (!table || n <= 0) return;
  table[0] = 0;
  if (m == n) {
    for (int32_t i = 1; i < n; ++i) table[i] = 1;
    return;
  }
  const double ratio = double(m) / double(n);
  for (int32_t i = 1; i < n; ++i) table[i] = int32_t(i * ratio) - int32_t((i - 1) * ratio);
}

// Enlarges or shrinks the whole source into rect, or into all of dest when rect is null. Clipping
// comes first, so a rectangle hanging over the edge gets the whole source squeezed into its
// visible part.
void StretchToRect(CImage* dest, const CImage* source, const RECT* rect) {
  if (!Is32(dest) || !Is32(source)) return;
  RECT r = rect ? *rect : RECT{0, 0, dest->Width(), dest->Height()};
  r.right = std::min(r.right, dest->Width());
  r.bottom = std::min(r.bottom, dest->Height());
  // Left and top are clipped as well: rows and columns before them do not exist.
  r.left = std::max(r.left, 0);
  r.top = std::max(r.top, 0);
  if (r.left >= r.right || r.top >= r.bottom) return;
  const int32_t dw = std::min(r.right - r.left, dest->Width()), dh = std::min(r.bottom - r.top, dest->Height());
  const int32_t sw = source->Width(), sh = source->Height();
  if (dw == sw && dh == sh) {
    for (int32_t y = 0; y < dh; ++y) std::memcpy(Row(dest, r.top + y) + r.left, Row(source, y), size_t(dw) * 4);
    return;
  }
  std::vector<int32_t> columns, rows;
  try {
    columns.resize(size_t(dw));
    rows.resize(size_t(dh));
  } catch (const std::bad_alloc&) {
    // Without room for the tables dest stays as it was.
    return;
  }
  MakeStepTable(columns.data(), dw, sw);
  MakeStepTable(rows.data(), dh, sh);
  int32_t sy = 0;
  for (int32_t y = 0; y < dh; ++y) {
    sy += rows[size_t(y)];
    const uint32_t* in = Row(source, std::min(sy, sh - 1));
    uint32_t* out = Row(dest, r.top + y) + r.left;
    int32_t sx = 0;
    for (int32_t x = 0; x < dw; ++x) {
      sx += columns[size_t(x)];
      out[x] = in[std::min(sx, sw - 1)];
    }
  }
}

void StretchToSize(CImage* dest, const CImage* source, int32_t width, int32_t height) {
  const RECT r{0, 0, width, height};
  StretchToRect(dest, source, &r);
}

void StretchToFit(CImage* dest, const CImage* source) {
  if (!source) return;
  StretchToRect(dest, source, nullptr);
}

void DarkenRect(CImage* picture, const RECT* rect) {
  if (!Is32(picture)) return;
  RECT r = rect ? *rect : RECT{0, 0, picture->Width(), picture->Height()};
  r.left = std::max(r.left, 0);
  r.top = std::max(r.top, 0);
  r.right = std::min(r.right, picture->Width());
  r.bottom = std::min(r.bottom, picture->Height());
  for (int32_t y = r.top; y < r.bottom; ++y) {
    uint32_t* row = Row(picture, y);
    // The mask removes the bit shifted in from the channel above, so each channel is halved alone:
    // 201 becomes 100.
    for (int32_t x = r.left; x < r.right; ++x) row[x] = (row[x] & 0xFF000000u) | ((row[x] >> 1) & 0x007F7F7Fu);
  }
}

}  // namespace ImageFilter

// These members return nothing, so a source refused by the checks above shows only as an unchanged
// picture.
void CImage::Stretch(const CImage* source, const RECT* destRect, const RECT* sourceRect) {
  ImageFilter::StretchRect(this, source, destRect, sourceRect);
}
void CImage::Scale(const CImage* source, double factor) { ImageFilter::Scale(this, source, factor); }
void CImage::Rotate(const CImage* source, const POINT* destCentre, const POINT* sourceCentre, double angle) {
  ImageFilter::RotateBlit(this, source, destCentre, sourceCentre, angle);
}
void CImage::BlendHalf(const CImage* source) { ImageFilter::BlendHalf(this, source); }
void CImage::StretchToFit(const CImage* source) { ImageFilter::StretchToFit(this, source); }
void CImage::StretchToSize(const CImage* source, int32_t width, int32_t height) {
  ImageFilter::StretchToSize(this, source, width, height);
}
void CImage::StretchToRect(const CImage* source, const RECT* rect) { ImageFilter::StretchToRect(this, source, rect); }
