#include "runtime/display/LayerList.h"
#include "platform/FrameSize.h"

#include <algorithm>
#include <cstddef>

#include "runtime/display/LayerDrawer.h"
#include "runtime/image/BlendKernels.h"
#include "runtime/image/CImage.h"

LayerList* layerList = nullptr;

namespace {

bool SameRect(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

bool IsFrameTarget(const CImage* target) {
  return target && target->IsValid() && target->Width() == kFrameWidth &&
         target->Height() == kFrameHeight && target->BitsPerPixel() == 32;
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

void LayerList::DrawLayer(const Layer& layer, CImage* target, const RECT& source, int32_t x, int32_t y) {
  if (layer.drawer && layer.drawer->Draw(layer, target, source, x, y)) return;
  const CImage* picture = layer.Picture();
  if (!layer.blend) {
    target->Blt(picture, &source, x, y);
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

bool LayerList::Compose(CImage* target, bool includeSpecial) {
  if (!dirty_ || !target) return false;
  for (int i = 0; i < dirty_->Count(); ++i) {
    RECT& r = dirty_->Rect(i);
    r.left &= ~1;
    r.right = (r.right + 1) & ~1;
  }
  // The layers drawn and their screen areas, worked out once for every rectangle.
  drawn_.clear();
  for (const Layer* layer : layers_) {
    if (!layer->IsDrawn() || (!includeSpecial && IsSpecial(layer->priority))) continue;
    const RECT l = layer->Area();
    if (l.left < l.right && l.top < l.bottom) drawn_.push_back(DrawnLayer{layer, l});
  }
  // A layer drawn from the target itself sees earlier rectangles drawn: the
  // rectangles are then drawn whole, in their order.
  const bool selfDrawn = std::any_of(drawn_.begin(), drawn_.end(),
                                     [target](const DrawnLayer& drawn) { return drawn.layer->Picture() == target; });
  bool drew = false;
  for (int i = 0; i < dirty_->Count(); ++i) {
    if (!dirty_->IsValid(i)) continue;
    const RECT whole = dirty_->Rect(i);
    // Tall rectangles go in bands of rows, every layer over one band before
    // the next, so that the band's part of the target stays in the cache.
    for (int32_t top = whole.top; top < whole.bottom;) {
      const int32_t bottom =
          selfDrawn || int64_t(whole.bottom) - top <= kBandRows ? whole.bottom : top + kBandRows;
      drew |= DrawRect(target, RECT{whole.left, top, whole.right, bottom});
      top = bottom;
    }
  }
  drawn_.clear();
  return drew;
}

bool LayerList::DrawRect(CImage* target, const RECT& d) const {
  bool drew = false;
  for (const DrawnLayer& drawn : drawn_) {
    const RECT& l = drawn.area;
    if (l.left >= d.right || d.left >= l.right || l.top >= d.bottom || d.top >= l.bottom) continue;
    drew = true;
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
  }
  return drew;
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
