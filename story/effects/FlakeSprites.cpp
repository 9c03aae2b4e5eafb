#include "story/effects/FlakeSprites.h"

#include <algorithm>
#include <climits>
#include <cstddef>

#include "runtime/display/Layer.h"
#include "runtime/image/BlendKernels.h"
#include "runtime/image/CImage.h"

void FlakeSprites::Clear() {
  sprites_.clear();
  tallest_ = 0;
}

void FlakeSprites::Add(const CImage* flake, int32_t x, int32_t y) {
  if (!flake || !flake->IsValid() || flake->BitsPerPixel() != 32) return;
  const int64_t right = int64_t(x) + flake->Width(), bottom = int64_t(y) + flake->Height();
  // One that cannot meet any picture draws nothing either way.
  if (right <= 0 || bottom <= 0 || right > INT32_MAX || bottom > INT32_MAX) return;
  sprites_.push_back(Sprite{Span{x, y, int32_t(right), int32_t(bottom)},
                            reinterpret_cast<const uint32_t*>(flake->Bits()), flake->Width()});
  tallest_ = std::max(tallest_, flake->Height());
}

void FlakeSprites::Finish() {
  std::sort(sprites_.begin(), sprites_.end(), [](const Sprite& a, const Sprite& b) { return a.rect.top < b.rect.top; });
}

bool FlakeSprites::Draw(const Layer& layer, CImage* target, const RECT& source, int32_t x, int32_t y) const {
  const CImage* picture = picture_;
  if (!picture || layer.Picture() != picture || !layer.blend || layer.opaqueCopy || layer.alpha < 255) return false;
  if (!target || target == picture || !target->IsValid() || target->BitsPerPixel() != 32 || !picture->IsValid() ||
      picture->BitsPerPixel() != 32)
    return false;
  RECT s = source;
  POINT at{x, y};
  const int32_t W = target->Width(), H = target->Height();
  // Placed and clipped as the picture's blend places it; a part inside both
  // pictures, as the compose asks for, is left as it is.
  const bool inside = s.left >= 0 && s.top >= 0 && s.left < s.right && s.top < s.bottom &&
                      s.right <= picture->Width() && s.bottom <= picture->Height() && at.x >= 0 && at.y >= 0 &&
                      int64_t(at.x) + (s.right - s.left) <= W && int64_t(at.y) + (s.bottom - s.top) <= H;
  if (!inside && !CImage::ClipPlacement(s, at, picture->Width(), picture->Height(), W, H)) return true;
  // The flakes meeting s, in order of their tops, each cut to s.
  const Sprite* met[kMostInOnePart];
  Span parts[kMostInOnePart];
  int count = 0;
  const int64_t from = int64_t(s.top) - tallest_;
  auto it = std::partition_point(sprites_.begin(), sprites_.end(),
                                 [from](const Sprite& sprite) { return sprite.rect.top <= from; });
  for (; it != sprites_.end() && it->rect.top < s.bottom; ++it) {
    const Span part{std::max(it->rect.left, s.left), std::max(it->rect.top, s.top), std::min(it->rect.right, s.right),
                    std::min(it->rect.bottom, s.bottom)};
    if (part.left >= part.right || part.top >= part.bottom) continue;
    if (count == kMostInOnePart) return false;
    met[count] = &*it;
    parts[count] = part;
    ++count;
  }
  // Two flakes on one pixel show their maximum, which the picture holds.
  for (int i = 0; i < count; ++i)
    for (int j = i + 1; j < count && parts[j].top < parts[i].bottom; ++j)
      if (parts[j].left < parts[i].right && parts[i].left < parts[j].right) return false;
  const blend_kernels::Kind kind = blend_kernels::Best();
  auto* frame = reinterpret_cast<uint32_t*>(target->Bits());
  const int32_t dx = at.x - s.left, dy = at.y - s.top;
  for (int i = 0; i < count; ++i) {
    const Sprite& sprite = *met[i];
    const Span& part = parts[i];
    uint32_t* dst = frame + ptrdiff_t(part.top + dy) * W + (part.left + dx);
    const uint32_t* src =
        sprite.bits + ptrdiff_t(part.top - sprite.rect.top) * sprite.width + (part.left - sprite.rect.left);
    blend_kernels::AlphaBlendRect(kind, dst, W, src, sprite.width, part.right - part.left, part.bottom - part.top);
  }
  return true;
}
