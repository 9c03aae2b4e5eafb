#include "story/effects/FlakeSprites.h"

#include <algorithm>
#include <climits>
#include <cstddef>

#include "runtime/display/Layer.h"
#include "runtime/image/BlendKernels.h"
#include "runtime/image/CImage.h"
#include "story/effects/FlakeCopy.h"

#if defined(__x86_64__)
#include <immintrin.h>
#define QUILLMO_SPRITES_AVX2 1
#endif

namespace {

// The blend of every byte, d + floor((s - d) * a / 256), is
// (d * (256 - a) + s * a) / 256, which never leaves 16 bits: with s * a and
// 256 - a ready, a byte costs a multiply, an add and a shift. Eight pixels
// take four rows of sixteen 16-bit values: s * a and 256 - a for pixels
// 0, 1, 4, 5 (the frame's pixels as the low unpack spreads them), then for
// 2, 3, 6, 7 (the high unpack).
constexpr int kBlockValues = 64;
constexpr int kLowPixels[4] = {0, 1, 4, 5};
constexpr int kHighPixels[4] = {2, 3, 6, 7};

#ifdef QUILLMO_SPRITES_AVX2
#define SPRITES_AVX2_FN __attribute__((target("avx2")))

SPRITES_AVX2_FN inline __m256i BlendBlock(__m256i d, const uint16_t* w) {
  const __m256i zero = _mm256_setzero_si256();
  const auto* v = reinterpret_cast<const __m256i*>(w);
  const __m256i low = _mm256_srli_epi16(
      _mm256_add_epi16(_mm256_mullo_epi16(_mm256_unpacklo_epi8(d, zero), _mm256_loadu_si256(v + 2)),
                       _mm256_loadu_si256(v)),
      8);
  const __m256i high = _mm256_srli_epi16(
      _mm256_add_epi16(_mm256_mullo_epi16(_mm256_unpackhi_epi8(d, zero), _mm256_loadu_si256(v + 3)),
                       _mm256_loadu_si256(v + 1)),
      8);
  return _mm256_packus_epi16(low, high);
}

SPRITES_AVX2_FN inline void BlendAt(uint32_t* at, const uint16_t* w) {
  auto* d = reinterpret_cast<__m256i*>(at);
  _mm256_storeu_si256(d, BlendBlock(_mm256_loadu_si256(d), w));
}

// Rows of a flake's whole width. The last block of a row not a multiple of
// eight wide is blended whole too: past the flake's edge its weights leave
// the frame's pixels as they are (masked stores cost this processor family
// several times a full one). Only where that block would pass the end of the
// frame are its pixels blended one by one.
SPRITES_AVX2_FN void Avx2BlendRows(uint32_t* dst, ptrdiff_t pitch, const uint32_t* end, const uint16_t* w,
                                   const uint32_t* src, int32_t width, int32_t blocks, int32_t rows) {
  // Where the last row's last block ends inside the frame, every block does:
  // each row is its blocks and nothing else, the narrow flakes' unrolled.
  if (rows > 0 && dst + (rows - 1) * pitch + blocks * 8 <= end) {
    if (blocks == 1) {
      for (int32_t row = 0; row < rows; ++row, dst += pitch, w += kBlockValues) BlendAt(dst, w);
    } else if (blocks == 2) {
      for (int32_t row = 0; row < rows; ++row, dst += pitch, w += 2 * kBlockValues) {
        BlendAt(dst, w);
        BlendAt(dst + 8, w + kBlockValues);
      }
    } else {
      for (int32_t row = 0; row < rows; ++row, dst += pitch)
        for (int32_t b = 0; b < blocks; ++b, w += kBlockValues) BlendAt(dst + b * 8, w);
    }
    _mm256_zeroupper();
    return;
  }
  const int32_t whole = width / 8;
  for (int32_t row = 0; row < rows; ++row, dst += pitch, src += width) {
    int32_t b = 0;
    for (; b < whole; ++b, w += kBlockValues) {
      auto* d = reinterpret_cast<__m256i*>(dst + b * 8);
      _mm256_storeu_si256(d, BlendBlock(_mm256_loadu_si256(d), w));
    }
    if (b == blocks) continue;
    if (dst + b * 8 + 8 <= end) {
      auto* d = reinterpret_cast<__m256i*>(dst + b * 8);
      _mm256_storeu_si256(d, BlendBlock(_mm256_loadu_si256(d), w));
    } else {
      blend_kernels::AlphaBlendRow(blend_kernels::Kind::Scalar, dst + b * 8, src + b * 8, width - b * 8);
    }
    w += kBlockValues;
  }
  _mm256_zeroupper();
}
#endif

}  // namespace

void FlakeSprites::SetKind(int kind, const CImage* scaled) {
  if (kind < 0) return;
  if (size_t(kind) >= kinds_.size()) kinds_.resize(size_t(kind) + 1);
  Kind& k = kinds_[size_t(kind)];
  k = Kind{};
  if (!scaled || !scaled->IsValid() || scaled->BitsPerPixel() != 32) return;
  k.scaled = scaled;
  k.bits = reinterpret_cast<const uint32_t*>(scaled->Bits());
  k.width = scaled->Width();
  k.height = scaled->Height();
  k.blocks = (k.width + 7) / 8;
  k.weighted.assign(size_t(k.blocks) * size_t(k.height) * kBlockValues, 0);
  uint16_t* out = k.weighted.data();
  for (int32_t y = 0; y < k.height; ++y)
    for (int32_t b = 0; b < k.blocks; ++b, out += kBlockValues)
      for (int half = 0; half < 2; ++half)
        for (int p = 0; p < 4; ++p) {
          const int32_t x = b * 8 + (half ? kHighPixels[p] : kLowPixels[p]);
          // Past the flake's right edge: weights that leave the frame as it is.
          const uint32_t v = x < k.width ? k.bits[size_t(y) * size_t(k.width) + size_t(x)] : 0;
          const uint32_t a = v >> 24;
          for (int c = 0; c < 4; ++c) {
            const int slot = (p / 2) * 8 + (p % 2) * 4 + c;
            out[half * 16 + slot] = static_cast<uint16_t>(((v >> (8 * c)) & 0xFF) * a);
            out[32 + half * 16 + slot] = static_cast<uint16_t>(256 - a);
          }
        }
}

void FlakeSprites::Clear() {
  stale_ = stale_ || !sprites_.empty();
  if (!sprites_.empty()) {
    std::fill(rowBands_.begin(), rowBands_.end(), 0);
    std::fill(columnBands_.begin(), columnBands_.end(), 0);
  }
  sprites_.clear();
  overflow_ = false;
  const int32_t columns = picture_ ? (picture_->Width() + kCell - 1) / kCell : 0;
  const int32_t rows = picture_ ? (picture_->Height() + kCell - 1) / kCell : 0;
  if (columns != columns_ || rows != rows_) {
    columns_ = columns;
    rows_ = rows;
    rowBands_.assign(size_t(rows), 0);
    columnBands_.assign(size_t(columns), 0);
  }
}

void FlakeSprites::Add(int kind, int32_t x, int32_t y) {
  if (kind < 0 || size_t(kind) >= kinds_.size() || !kinds_[size_t(kind)].bits || !picture_) return;
  const Kind& k = kinds_[size_t(kind)];
  const int64_t right = int64_t(x) + k.width, bottom = int64_t(y) + k.height;
  // One that lies off the picture draws nothing either way.
  const int64_t W = picture_->Width(), H = picture_->Height();
  if (right <= 0 || bottom <= 0 || x >= W || y >= H) return;
  if (sprites_.size() == size_t(kMostSprites)) {
    overflow_ = true;
    stale_ = true;
    return;
  }
  const uint64_t bit = uint64_t(1) << sprites_.size();
  // The end bands first, then any between: most flakes span one or two.
  const int32_t topBand = int32_t(std::max<int64_t>(y, 0) / kCell), bottomBand = int32_t((std::min(bottom, H) - 1) / kCell);
  const int32_t leftBand = int32_t(std::max<int64_t>(x, 0) / kCell), rightBand = int32_t((std::min(right, W) - 1) / kCell);
  rowBands_[size_t(topBand)] |= bit;
  rowBands_[size_t(bottomBand)] |= bit;
  for (int32_t band = topBand + 1; band < bottomBand; ++band) rowBands_[size_t(band)] |= bit;
  columnBands_[size_t(leftBand)] |= bit;
  columnBands_[size_t(rightBand)] |= bit;
  for (int32_t band = leftBand + 1; band < rightBand; ++band) columnBands_[size_t(band)] |= bit;
  sprites_.push_back(Sprite{Span{x, y, int32_t(right), int32_t(bottom)}, kind});
}

void FlakeSprites::BringUpToDate() const {
  if (!stale_ || !picture_) return;
  stale_ = false;
  for (const RECT& r : laid_) FlakeClear(*picture_, r);
  laid_.clear();
  for (const Sprite& sprite : sprites_) {
    const CImage* scaled = kinds_[size_t(sprite.kind)].scaled;
    if (!scaled) continue;
    FlakeMax(*picture_, *scaled, sprite.rect.left, sprite.rect.top);
    laid_.push_back(RECT{sprite.rect.left, sprite.rect.top, sprite.rect.right, sprite.rect.bottom});
  }
}

bool FlakeSprites::Draw(const Layer& layer, CImage* target, const RECT& source, int32_t x, int32_t y) const {
  const CImage* picture = picture_;
  if (!picture || layer.Picture() != picture) return false;
  // Declined, the picture is blended: it must show the flakes kept.
  auto decline = [this] {
    BringUpToDate();
    return false;
  };
  if (!layer.blend || layer.opaqueCopy || layer.alpha < 255) return decline();
  if (!target || target == picture || !target->IsValid() || target->BitsPerPixel() != 32 || !picture->IsValid() ||
      picture->BitsPerPixel() != 32)
    return decline();
  RECT s = source;
  POINT at{x, y};
  const int32_t W = target->Width(), H = target->Height();
  // Placed and clipped as the picture's blend places it; a part inside both
  // pictures, as the compose asks for, is left as it is.
  const bool inside = s.left >= 0 && s.top >= 0 && s.left < s.right && s.top < s.bottom &&
                      s.right <= picture->Width() && s.bottom <= picture->Height() && at.x >= 0 && at.y >= 0 &&
                      int64_t(at.x) + (s.right - s.left) <= W && int64_t(at.y) + (s.bottom - s.top) <= H;
  if (!inside && !CImage::ClipPlacement(s, at, picture->Width(), picture->Height(), W, H)) return true;
  if (overflow_) return decline();
  // The flakes meeting s, each cut to s.
  const int32_t rightBand = (s.right - 1) / kCell, bottomBand = (s.bottom - 1) / kCell;
  const int32_t topBand = s.top / kCell, leftBand = s.left / kCell;
  uint64_t rows = rowBands_[size_t(topBand)] | rowBands_[size_t(bottomBand)];
  for (int32_t band = topBand + 1; band < bottomBand; ++band) rows |= rowBands_[size_t(band)];
  uint64_t columns = columnBands_[size_t(leftBand)] | columnBands_[size_t(rightBand)];
  for (int32_t band = leftBand + 1; band < rightBand; ++band) columns |= columnBands_[size_t(band)];
  uint64_t near = rows & columns;
  const Sprite* met[kMostSprites];
  Span parts[kMostSprites];
  int count = 0;
  for (; near; near &= near - 1) {
    const Sprite& sprite = sprites_[size_t(__builtin_ctzll(near))];
    const Span part{std::max(sprite.rect.left, s.left), std::max(sprite.rect.top, s.top),
                    std::min(sprite.rect.right, s.right), std::min(sprite.rect.bottom, s.bottom)};
    if (part.left >= part.right || part.top >= part.bottom) continue;
    met[count] = &sprite;
    parts[count] = part;
    ++count;
  }
  const blend_kernels::Kind kind = blend_kernels::Best();
  auto* frame = reinterpret_cast<uint32_t*>(target->Bits());
  // Two flakes on one pixel show their maximum: the part of the picture is
  // made apart from the flakes that meet it, and blended.
  for (int i = 0; i < count; ++i)
    for (int j = i + 1; j < count; ++j)
      if (parts[j].left < parts[i].right && parts[i].left < parts[j].right && parts[j].top < parts[i].bottom &&
          parts[i].top < parts[j].bottom) {
        if (!scratch_.IsValid() || scratch_.Width() != picture->Width() || scratch_.Height() != picture->Height()) {
          if (!scratch_.Create(picture->Width(), picture->Height(), 32)) return decline();
        }
        const RECT r{s.left, s.top, s.right, s.bottom};
        FlakeClear(scratch_, r);
        for (int m = 0; m < count; ++m)
          FlakeMax(scratch_, *kinds_[size_t(met[m]->kind)].scaled, met[m]->rect.left, met[m]->rect.top, &r);
        blend_kernels::AlphaBlendRect(kind, frame + ptrdiff_t(at.y) * W + at.x, W,
                                      reinterpret_cast<const uint32_t*>(scratch_.GetPixelAddress(s.left, s.top)),
                                      scratch_.Width(), s.right - s.left, s.bottom - s.top);
        return true;
      }
  const int32_t dx = at.x - s.left, dy = at.y - s.top;
  for (int i = 0; i < count; ++i) {
    const Sprite& sprite = *met[i];
    const Kind& k = kinds_[size_t(sprite.kind)];
    const Span& part = parts[i];
    uint32_t* dst = frame + ptrdiff_t(part.top + dy) * W + (part.left + dx);
    const int32_t row = part.top - sprite.rect.top, column = part.left - sprite.rect.left;
#ifdef QUILLMO_SPRITES_AVX2
    // The flake's whole width: its ready products.
    if (blend_kernels::HasAvx2(kind) && column == 0 && part.right == sprite.rect.right) {
      Avx2BlendRows(dst, W, frame + ptrdiff_t(W) * H, k.weighted.data() + size_t(row) * size_t(k.blocks) * kBlockValues,
                    k.bits + ptrdiff_t(row) * k.width, k.width, k.blocks, part.bottom - part.top);
      continue;
    }
#endif
    const uint32_t* src = k.bits + ptrdiff_t(row) * k.width + column;
    blend_kernels::AlphaBlendRect(kind, dst, W, src, k.width, part.right - part.left, part.bottom - part.top);
  }
  return true;
}
