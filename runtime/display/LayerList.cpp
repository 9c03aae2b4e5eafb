#include "runtime/display/LayerList.h"
#include "platform/FrameSize.h"

#include <algorithm>
#include <cstddef>

#include "runtime/display/LayerDrawer.h"
#include "runtime/image/BlendKernels.h"
#include "runtime/image/CImage.h"

#ifdef __SSE2__
#include <emmintrin.h>
#endif

LayerList* layerList = nullptr;

namespace {

bool SameRect(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

bool IsFrameTarget(const CImage* target) {
  return target && target->IsValid() && target->Width() == kFrameWidth &&
         target->Height() == kFrameHeight && target->BitsPerPixel() == 32;
}

// Bit k set when area k meets d, for the eight areas whose left sides start
// at lefts, their tops, rights and bottoms each stride further on. Eight at a
// time without a branch for each: a pass of small rectangles meets few of
// many layers, in no pattern a predictor learns.
inline unsigned Meeting(const RECT& d, const int32_t* lefts, size_t stride) {
  const int32_t* tops = lefts + stride;
  const int32_t* rights = tops + stride;
  const int32_t* bottoms = rights + stride;
  unsigned meets = 0;
#ifdef __SSE2__
  const __m128i left = _mm_set1_epi32(d.left), top = _mm_set1_epi32(d.top), right = _mm_set1_epi32(d.right),
                bottom = _mm_set1_epi32(d.bottom);
  const auto load = [](const int32_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); };
  for (size_t k = 0; k < 8; k += 4) {
    const __m128i across = _mm_and_si128(_mm_cmplt_epi32(load(lefts + k), right), _mm_cmplt_epi32(left, load(rights + k)));
    const __m128i down = _mm_and_si128(_mm_cmplt_epi32(load(tops + k), bottom), _mm_cmplt_epi32(top, load(bottoms + k)));
    meets |= unsigned(_mm_movemask_ps(_mm_castsi128_ps(_mm_and_si128(across, down)))) << k;
  }
#else
  for (size_t k = 0; k < 8; ++k)
    meets |= unsigned((lefts[k] < d.right) & (d.left < rights[k]) & (tops[k] < d.bottom) & (d.top < bottoms[k])) << k;
#endif
  return meets;
}

}  // namespace

LayerList::~LayerList() {
  // Layers that outlive the list must not reach it from their destructors.
  if (layerList == this) layerList = nullptr;
}

void LayerList::AddDirty(const RECT& rect) {
  if (dirty_) dirty_->Add(&rect);
}

void LayerList::Sort() {
  std::stable_sort(layers_.begin(), layers_.end(),
                   [](const Layer* a, const Layer* b) { return a->priority < b->priority; });
}

size_t LayerList::Find(const Layer* layer) const {
  if (!layer) return layers_.size();
  return static_cast<size_t>(std::find(layers_.begin(), layers_.end(), layer) - layers_.begin());
}

bool LayerList::Add(Layer* layer) {
  if (!layer || Find(layer) != layers_.size()) return false;
  layers_.push_back(layer);
  Sort();
  Invalidate(layer, nullptr);
  return true;
}

bool LayerList::Remove(Layer* layer) {
  const size_t i = Find(layer);
  if (i == layers_.size()) return false;
  Invalidate(layer, nullptr);
  layers_.erase(layers_.begin() + static_cast<std::ptrdiff_t>(i));
  return true;
}

void LayerList::Invalidate(Layer* layer, const RECT* rect) {
  if (layer) {
    if (Find(layer) == layers_.size()) return;
    if (rect) {
      AddDirty(RECT{rect->left + layer->position.x, rect->top + layer->position.y, rect->right + layer->position.x,
                    rect->bottom + layer->position.y});
    } else if (layer->image || layer->overrideImage) {
      AddDirty(layer->Area());
    }
  } else if (rect) {
    AddDirty(*rect);
  } else if (dirty_) {
    dirty_->MarkFull();
  }
  changed_ = true;
}

void LayerList::Move(Layer* layer, const POINT* point, bool force) {
  if (Find(layer) == layers_.size()) return;
  const POINT to = point ? *point : POINT{};
  if (force && to.x == layer->position.x && to.y == layer->position.y) return;
  Invalidate(layer, nullptr);
  layer->position = to;
  Invalidate(layer, nullptr);
}

void LayerList::SetSourceRect(Layer* layer, const RECT* rect) {
  if (!layer) return;
  RECT next{};
  if (rect) {
    next = *rect;
  } else if (CImage* picture = layer->Picture()) {
    next = RECT{0, 0, picture->Width(), picture->Height()};
  }
  if (SameRect(next, layer->sourceRect)) return;
  Invalidate(layer, nullptr);
  layer->sourceRect = next;
  Invalidate(layer, nullptr);
  changed_ = true;
}

void LayerList::SetImage(Layer* layer, CImage* image) {
  if (Find(layer) == layers_.size()) return;
  if (layer->Picture()) Invalidate(layer, nullptr);
  layer->image = image;
  layer->position = POINT{};
  layer->sourceRect = image ? RECT{0, 0, image->Width(), image->Height()} : RECT{};
  layer->shown = true;
  layer->blend = true;
  changed_ = true;
}

void LayerList::SetPriority(Layer* layer, int32_t priority) {
  if (Find(layer) == layers_.size() || layer->priority == priority) return;
  layer->priority = priority;
  Sort();
  Invalidate(layer, nullptr);
}

void LayerList::CopyLayer(const CImage* picture, CImage* target, const RECT& source, int32_t x, int32_t y) {
  // Placed and clipped as the image's own copy places them; its row copies
  // take the string instruction, which starts slowly: a pass of short rows
  // would pay that on every row.
  if (!picture || picture == target || !picture->IsValid() || !target->IsValid() || picture->BitsPerPixel() != 32 ||
      target->BitsPerPixel() != 32) {
    target->Blt(picture, &source, x, y);
    return;
  }
  const int32_t W = target->Width(), H = target->Height();
  if (x < 0 || y < 0 || x >= W || y >= H) return;
  const RECT s{std::max(source.left, 0), std::max(source.top, 0), std::min(source.right, picture->Width()),
               std::min(source.bottom, picture->Height())};
  const int32_t width = std::min(s.right - s.left, W - x), height = std::min(s.bottom - s.top, H - y);
  if (width <= 0 || height <= 0) return;
  blend_kernels::CopyRect(blend_kernels::Best(), reinterpret_cast<uint32_t*>(target->GetPixelAddress(x, y)), W,
                          reinterpret_cast<const uint32_t*>(picture->GetPixelAddress(s.left, s.top)),
                          picture->Width(), width, height);
}

void LayerList::DrawLayer(const Layer& layer, CImage* target, const RECT& source, int32_t x, int32_t y) {
  if (layer.drawer && layer.drawer->Draw(layer, target, source, x, y)) return;
  const CImage* picture = layer.Picture();
  if (!layer.blend) {
    CopyLayer(picture, target, source, x, y);
    return;
  }
  // The image's own blends, placed and clipped as they place them, with the
  // kernel called straight: a pass of small rectangles makes many calls.
  const bool opacity = !layer.opaqueCopy && layer.alpha < 255;
  if (opacity && layer.alpha < 1) return;
  if (!picture || !target->IsValid() || !picture->IsValid() || target->BitsPerPixel() != 32 ||
      picture->BitsPerPixel() != 32)
    return;
  RECT s = source;
  POINT at{x, y};
  if (!CImage::ClipPlacement(s, at, picture->Width(), picture->Height(), target->Width(), target->Height())) return;
  auto* dst = reinterpret_cast<uint32_t*>(target->GetPixelAddress(at.x, at.y));
  const auto* src = reinterpret_cast<const uint32_t*>(picture->GetPixelAddress(s.left, s.top));
  const ptrdiff_t dstPitch = target->Width(), srcPitch = picture->Width();
  const int32_t width = s.right - s.left, height = s.bottom - s.top;
  const blend_kernels::Kind kind = blend_kernels::Best();
  if (layer.opaqueCopy)
    blend_kernels::CopyNonTransparentRect(kind, dst, dstPitch, src, srcPitch, width, height);
  else if (opacity)
    blend_kernels::AlphaBlendOpacityRect(kind, dst, dstPitch, src, srcPitch, width, height, layer.alpha);
  else
    blend_kernels::AlphaBlendRect(kind, dst, dstPitch, src, srcPitch, width, height);
}

void LayerList::Prepare(DrawnLayer& drawn, const CImage* target) const {
  const Layer& layer = *drawn.layer;
  const CImage* picture = layer.Picture();
  drawn.operation = Operation::PerRectangle;
  // A layer that draws itself is asked for each rectangle, as DrawLayer asks it.
  if (layer.drawer) return;
  if (!picture || !picture->IsValid() || !target->IsValid() || picture->BitsPerPixel() != 32 ||
      target->BitsPerPixel() != 32)
    return;
  RECT s = layer.sourceRect;
  POINT at = layer.position;
  if (!layer.blend) {
    // The image's copy clamps a source part beyond the picture's top left
    // without moving it, and draws the target over itself row by row.
    if (picture == target || s.left < 0 || s.top < 0) return;
    drawn.operation = Operation::Copy;
  } else {
    const bool opacity = !layer.opaqueCopy && layer.alpha < 255;
    drawn.operation = layer.opaqueCopy ? Operation::NonTransparent
                      : opacity        ? Operation::OpacityBlend
                                       : Operation::AlphaBlend;
    if (opacity && layer.alpha < 1) drawn.operation = Operation::None;
  }
  drawn.alpha = layer.alpha;
  // The placement maps the screen to the picture by one offset; any part of
  // it clipped to a rectangle is that rectangle's part of this one.
  if (!CImage::ClipPlacement(s, at, picture->Width(), picture->Height(), target->Width(), target->Height())) {
    drawn.operation = Operation::None;
    return;
  }
  drawn.clipped = RECT{at.x, at.y, at.x + (s.right - s.left), at.y + (s.bottom - s.top)};
  drawn.pixels = reinterpret_cast<const uint32_t*>(picture->Bits());
  drawn.pitch = picture->Width();
  drawn.dx = s.left - at.x;
  drawn.dy = s.top - at.y;
}

bool LayerList::Compose(CImage* target, bool includeSpecial) {
  if (!dirty_ || !target) return false;
  for (int i = 0; i < dirty_->Count(); ++i) {
    RECT& r = dirty_->Rect(i);
    r = WidenedToEvenColumns(r);
  }
  // The layers drawn, their screen areas and operations, worked out once for every rectangle.
  drawn_.clear();
  for (const Layer* layer : layers_) {
    if (!layer->IsDrawn() || (!includeSpecial && IsSpecial(layer->priority))) continue;
    const RECT l = layer->Area();
    if (l.left >= l.right || l.top >= l.bottom) continue;
    drawn_.push_back(DrawnLayer{layer, l, RECT{}, nullptr, 0, 0, 0, Operation::None, 0});
    Prepare(drawn_.back(), target);
  }
  const size_t padded = (drawn_.size() + 7) / 8 * 8;
  sides_.resize(4 * padded);
  for (size_t i = 0; i < padded; ++i) {
    const RECT l = i < drawn_.size() ? drawn_[i].area : RECT{};
    sides_[i] = l.left;
    sides_[padded + i] = l.top;
    sides_[2 * padded + i] = l.right;
    sides_[3 * padded + i] = l.bottom;
  }
  frame_ = reinterpret_cast<uint32_t*>(target->Bits());
  frameWidth_ = target->Width();
  kind_ = blend_kernels::Best();
  // A layer drawn from the target itself sees earlier rectangles drawn: the
  // rectangles are then drawn whole, in their order.
  const bool selfDrawn = std::any_of(drawn_.begin(), drawn_.end(),
                                     [target](const DrawnLayer& drawn) { return drawn.layer->Picture() == target; });
  bool drew = false;
  for (int i = 0; i < dirty_->Count(); ++i) {
    if (!dirty_->IsValid(i)) continue;
    const RECT whole = dirty_->Rect(i);
    const bool outside = whole.left < 0 || whole.top < 0 || whole.right > target->Width() ||
                         whole.bottom > target->Height();
    // A rectangle that goes by stacks writes each target pixel once: it
    // needs no bands.
    if (!outside && !selfDrawn && FindMeeting(whole) && Stackable(whole, HighestCover(whole))) {
      DrawStacked(target, whole);
      drew = true;
      continue;
    }
    // Tall rectangles go in bands of rows, every layer over one band before
    // the next, so that the band's part of the target stays in the cache.
    const int32_t rows = BandRows(whole.right - whole.left);
    for (int32_t top = whole.top; top < whole.bottom;) {
      const int32_t bottom = selfDrawn || int64_t(whole.bottom) - top <= rows ? whole.bottom : top + rows;
      drew |= DrawRect(target, RECT{whole.left, top, whole.right, bottom}, outside, selfDrawn);
      top = bottom;
    }
  }
  drawn_.clear();
  return drew;
}

bool LayerList::FindMeeting(const RECT& d) {
  const size_t padded = sides_.size() / 4;
  meeting_.clear();
  for (size_t base = 0; base < drawn_.size(); base += 8)
    for (unsigned meets = Meeting(d, sides_.data() + base, padded); meets; meets &= meets - 1)
      meeting_.push_back(base + size_t(__builtin_ctz(meets)));
  return !meeting_.empty();
}

size_t LayerList::HighestCover(const RECT& d) const {
  for (size_t k = meeting_.size() - 1; k > 0; --k) {
    const DrawnLayer& cover = drawn_[meeting_[k]];
    if (cover.operation != Operation::Copy && cover.operation != Operation::NonTransparent) continue;
    const RECT part = PartIn(cover, d);
    if (part.left < part.right && part.top < part.bottom) return k;
  }
  return 0;
}

bool LayerList::Stackable(const RECT& d, size_t cover) const {
  // Stacks start at a copy by themselves; an opaque copy with clear pixels
  // is left to the rows around it, which may skip more. No run of columns
  // is wider than d.
  return blend_kernels::HasAvx2(kind_) && d.right - d.left >= kStackRunWidth && drawn_[meeting_[cover]].operation != Operation::NonTransparent &&
         std::none_of(meeting_.begin(), meeting_.end(),
                      [this](size_t k) { return drawn_[k].operation == Operation::PerRectangle; });
}

bool LayerList::DrawRect(CImage* target, const RECT& d, bool outside, bool selfDrawn) {
  if (!FindMeeting(d)) return false;
  // Under the highest layer that replaces its pixels outright, the layers
  // below only show around it (a layer read from the target itself might
  // read what they would have drawn there).
  size_t first = 0;
  if (!outside && !selfDrawn) {
    first = HighestCover(d);
    if (Stackable(d, first)) {
      DrawStacked(target, d);
      return true;
    }
    if (first > 0) DrawAroundCover(target, d, drawn_[meeting_[first]], PartIn(drawn_[meeting_[first]], d), first);
  }
  for (size_t k = first; k < meeting_.size(); ++k) DrawPart(drawn_[meeting_[k]], target, d, outside);
  return true;
}

bool LayerList::StacksPay() const {
  // Each run of a row pays a fixed cost that the layer by layer blends share
  // across the whole row: narrow runs (small layers, many edges) cost more
  // than the target's reads and writes they save.
  const size_t n = columnBreaks_.size();
  return n >= 2 && columnBreaks_[n - 1] - columnBreaks_[0] >= kStackRunWidth * int32_t(n - 1);
}

void LayerList::DrawBandByLayers(CImage* target, const RECT& band) const {
  // From the highest copy across the whole band up: nothing under it shows.
  size_t first = 0;
  for (size_t k = stackParts_.size(); k-- > 0;) {
    const StackPart& p = stackParts_[k];
    if (p.drawn->operation == Operation::Copy && p.part.left <= band.left && band.right <= p.part.right &&
        p.part.top <= band.top && band.bottom <= p.part.bottom) {
      first = k;
      break;
    }
  }
  for (int32_t top = band.top; top < band.bottom; top += kBandRows) {
    const RECT rows{band.left, top, band.right, std::min(top + kBandRows, band.bottom)};
    for (size_t k = first; k < stackParts_.size(); ++k) DrawPart(*stackParts_[k].drawn, target, rows, false);
  }
}

void LayerList::DrawStacked(CImage* target, const RECT& d) {
  stackParts_.clear();
  for (size_t k : meeting_) {
    const DrawnLayer& drawn = drawn_[k];
    if (drawn.operation == Operation::None) continue;
    const RECT part = PartIn(drawn, d);
    if (part.left < part.right && part.top < part.bottom) stackParts_.push_back(StackPart{&drawn, part});
  }
  // Where the parts that keep says start and end, from and to, in order:
  // marked in one bit for each place from origin to origin + span and read
  // back in order, with no sort.
  const auto breaks = [this](std::vector<int32_t>& out, int32_t origin, int32_t span, auto from, auto to,
                             const auto& keep) {
    placeBits_.assign(size_t(span) / 64 + 1, 0);
    const auto mark = [this, origin](int32_t place) {
      placeBits_[size_t(place - origin) / 64] |= uint64_t(1) << (size_t(place - origin) % 64);
    };
    for (const StackPart& p : stackParts_)
      if (keep(p)) {
        mark(p.part.*from);
        mark(p.part.*to);
      }
    out.clear();
    for (size_t w = 0; w < placeBits_.size(); ++w)
      for (uint64_t bits = placeBits_[w]; bits; bits &= bits - 1)
        out.push_back(origin + int32_t(w * 64 + size_t(__builtin_ctzll(bits))));
  };
  breaks(rowBreaks_, d.top, d.bottom - d.top, &RECT::top, &RECT::bottom, [](const StackPart&) { return true; });
  for (size_t r = 0; r + 1 < rowBreaks_.size(); ++r) {
    const int32_t top = rowBreaks_[r], bottom = rowBreaks_[r + 1];
    const auto inRows = [&](const StackPart& p) { return p.part.top <= top && bottom <= p.part.bottom; };
    breaks(columnBreaks_, d.left, d.right - d.left, &RECT::left, &RECT::right, inRows);
    if (!StacksPay()) {
      DrawBandByLayers(target, RECT{d.left, top, d.right, bottom});
      continue;
    }
    stack_.clear();
    runs_.clear();
    for (size_t c = 0; c + 1 < columnBreaks_.size(); ++c) {
      const int32_t left = columnBreaks_[c], right = columnBreaks_[c + 1];
      const size_t first = stack_.size();
      for (const StackPart& p : stackParts_) {
        if (!inRows(p) || p.part.left > left || right > p.part.right) continue;
        const DrawnLayer& drawn = *p.drawn;
        stack_.push_back(blend_kernels::StackLayer{
            .operation = StackOperationOf(drawn.operation),
            .src = drawn.pixels + (top + drawn.dy) * drawn.pitch + (left + drawn.dx),
            .pitch = drawn.pitch,
            .opacity = drawn.alpha});
      }
      if (stack_.size() > first)
        runs_.push_back(blend_kernels::StackRun{.left = left - d.left,
                                                .width = right - left,
                                                .first = int(first),
                                                .count = int(stack_.size() - first)});
    }
    // Deep stacks keep more pictures' rows in flight than layer by layer.
    if (std::any_of(runs_.begin(), runs_.end(),
                    [](const blend_kernels::StackRun& run) { return run.count > kStackDeepest; })) {
      DrawBandByLayers(target, RECT{d.left, top, d.right, bottom});
      continue;
    }
    blend_kernels::BlendStackRect(kind_, frame_ + top * frameWidth_ + d.left, frameWidth_, stack_.data(), runs_.data(),
                                  int(runs_.size()), bottom - top);
  }
}

void LayerList::DrawAroundCover(CImage* target, const RECT& d, const DrawnLayer& cover, const RECT& part,
                                size_t below) const {
  // Rows of d in runs: those the cover fills across its part, drawn only
  // beside the part, and the rest drawn whole.
  const auto fills = [&](int32_t y) {
    if (y < part.top || y >= part.bottom) return false;
    if (cover.operation == Operation::Copy) return true;
    return blend_kernels::AllShown(kind_, cover.pixels + (y + cover.dy) * cover.pitch + (part.left + cover.dx),
                                   part.right - part.left);
  };
  const auto drawBelow = [&](const RECT& r) {
    if (r.left >= r.right || r.top >= r.bottom) return;
    for (size_t j = 0; j < below; ++j) DrawPart(drawn_[meeting_[j]], target, r, false);
  };
  // Each row is looked at once: the row that ends a run starts the next.
  bool next = fills(d.top);
  for (int32_t top = d.top; top < d.bottom;) {
    const bool filled = next;
    int32_t bottom = top + 1;
    while (bottom < d.bottom && (next = fills(bottom)) == filled) ++bottom;
    if (filled) {
      // The strips beside the part end and start on columns of eight, where
      // the rows' 32-byte steps would fall undivided; what they then draw
      // under the part's edges the cover overwrites.
      const int32_t leftEnd = part.left > d.left ? std::min((part.left + 7) & ~7, part.right) : d.left;
      const int32_t rightStart = part.right < d.right ? std::max(part.right & ~7, leftEnd) : d.right;
      drawBelow(RECT{d.left, top, leftEnd, bottom});
      drawBelow(RECT{rightStart, top, d.right, bottom});
    } else {
      drawBelow(RECT{d.left, top, d.right, bottom});
    }
    top = bottom;
  }
}

blend_kernels::StackOperation LayerList::StackOperationOf(Operation operation) {
  switch (operation) {
    case Operation::Copy:
      return blend_kernels::StackOperation::Copy;
    case Operation::OpacityBlend:
      return blend_kernels::StackOperation::OpacityBlend;
    case Operation::NonTransparent:
      return blend_kernels::StackOperation::NonTransparent;
    default:
      return blend_kernels::StackOperation::AlphaBlend;
  }
}

RECT LayerList::PartIn(const DrawnLayer& drawn, const RECT& d) {
  const RECT& c = drawn.clipped;
  return RECT{std::max(c.left, d.left), std::max(c.top, d.top), std::min(c.right, d.right),
              std::min(c.bottom, d.bottom)};
}

void LayerList::DrawPart(const DrawnLayer& drawn, CImage* target, const RECT& d, bool outside) const {
  const RECT& l = drawn.area;
  if (drawn.operation == Operation::None) return;
  if (drawn.operation == Operation::PerRectangle || (outside && drawn.operation == Operation::Copy)) {
    RECT src = drawn.layer->sourceRect;
    int32_t x = l.left, y = l.top;
    if (l.left < d.left) {
      src.left += d.left - l.left;
      x = d.left;
    }
    if (l.right > d.right) src.right -= l.right - d.right;
    if (l.top < d.top) {
      src.top += d.top - l.top;
      y = d.top;
    }
    if (l.bottom > d.bottom) src.bottom -= l.bottom - d.bottom;
    if (src.left < src.right && src.top < src.bottom) DrawLayer(*drawn.layer, target, src, x, y);
    return;
  }
  const RECT part = PartIn(drawn, d);
  const int32_t left = part.left, top = part.top;
  const int32_t width = part.right - left, height = part.bottom - top;
  if (width <= 0 || height <= 0) return;
  const ptrdiff_t frameWidth = frameWidth_;
  const blend_kernels::Kind kind = kind_;
  uint32_t* dst = frame_ + top * frameWidth + left;
  const uint32_t* src = drawn.pixels + (top + drawn.dy) * drawn.pitch + (left + drawn.dx);
  switch (drawn.operation) {
    case Operation::Copy:
      blend_kernels::CopyRect(kind, dst, frameWidth, src, drawn.pitch, width, height);
      break;
    case Operation::AlphaBlend:
      blend_kernels::AlphaBlendRect(kind, dst, frameWidth, src, drawn.pitch, width, height);
      break;
    case Operation::OpacityBlend:
      blend_kernels::AlphaBlendOpacityRect(kind, dst, frameWidth, src, drawn.pitch, width, height, drawn.alpha);
      break;
    case Operation::NonTransparent:
      blend_kernels::CopyNonTransparentRect(kind, dst, frameWidth, src, drawn.pitch, width, height);
      break;
    default:
      break;
  }
}

void LayerList::DrawLayers(CImage* target, bool includeSpecial) {
  if (!IsFrameTarget(target)) return;
  for (const Layer* layer : layers_) {
    if (!layer->IsDrawn() || (!includeSpecial && IsSpecial(layer->priority))) continue;
    DrawLayer(*layer, target, layer->sourceRect, layer->position.x, layer->position.y);
  }
}

void LayerList::DrawSpecialLayers(CImage* target, bool upper) {
  if (!IsFrameTarget(target)) return;
  const int32_t wanted = upper ? kUpperFacePriority : kFacePriority;
  for (const Layer* layer : layers_)
    if (layer->IsDrawn() && layer->priority == wanted)
      DrawLayer(*layer, target, layer->sourceRect, layer->position.x, layer->position.y);
}

void LayerList::ClearLayerImage(Layer* layer) {
  if (!layer) return;
  if (CImage* picture = layer->Picture()) picture->Clear();
}
