#include "runtime/display/DirtyRectList.h"

#include <algorithm>

DirtyRectList* dirtyRectList = nullptr;

namespace {

bool IsEmpty(const RECT& r) { return r.left >= r.right || r.top >= r.bottom; }
bool Overlaps(const RECT& a, const RECT& b) {
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}
bool Inside(const RECT& inner, const RECT& outer) {
  return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
         inner.bottom <= outer.bottom;
}
void Widen(RECT& bounds, const RECT& r) {
  bounds.left = std::min(bounds.left, r.left);
  bounds.top = std::min(bounds.top, r.top);
  bounds.right = std::max(bounds.right, r.right);
  bounds.bottom = std::max(bounds.bottom, r.bottom);
}

}  // namespace

void DirtyRectList::Reset() {
  full_ = false;
  count_ = 0;
  rects_.fill(RECT{});
  valid_.fill(false);
  bounds_ = RECT{kFrameWidth, kFrameHeight, 0, 0};
}

void DirtyRectList::MarkFull() {
  const RECT screen{0, 0, kFrameWidth, kFrameHeight};
  full_ = true;
  count_ = 1;
  bounds_ = screen;
  rects_[0] = screen;
  valid_[0] = true;
}

bool DirtyRectList::Append(const RECT* rect) {
  if (!rect || count_ >= kMaxRects) return false;
  rects_[count_] = *rect;
  valid_[count_] = true;
  ++count_;
  return true;
}

bool DirtyRectList::Add(const RECT* rect) {
  if (!rect || full_) return false;
  if (count_ >= kMaxRects) {
    MarkFull();
    return true;
  }
  RECT r{std::max(rect->left, 0), std::max(rect->top, 0), std::min(rect->right, kFrameWidth),
         std::min(rect->bottom, kFrameHeight)};
  if (IsEmpty(r)) return false;
  if (r.left == 0 && r.top == 0 && r.right == kFrameWidth && r.bottom == kFrameHeight) {
    MarkFull();
    return true;
  }
  Widen(bounds_, r);
  if (count_ == 0) return Append(&r);
  // One walk: rectangles the new one covers go, and the first that it
  // overlaps, which cannot be one of them, has the new one cut around it.
  int first = -1;
  for (int i = 0; i < count_; ++i) {
    if (!valid_[i]) continue;
    if (Inside(rects_[i], r))
      valid_[i] = false;
    else if (first < 0 && Overlaps(rects_[i], r))
      first = i;
  }
  return first < 0 ? Append(&r) : SplitAround(rects_[first], r);
}

bool DirtyRectList::SplitAround(const RECT r, RECT n) {
  if (Inside(n, r)) return true;
  if (n.top < r.top) {
    const RECT strip{n.left, n.top, n.right, r.top};
    if (!Add(&strip)) return false;
    n.top = r.top;
  }
  if (n.bottom > r.bottom) {
    const RECT strip{n.left, r.bottom, n.right, n.bottom};
    if (!Add(&strip)) return false;
    n.bottom = r.bottom;
  }
  if (n.left < r.left) {
    const RECT strip{n.left, n.top, r.left, n.bottom};
    if (!Add(&strip)) return false;
    n.left = r.left;
  }
  if (n.right > r.right) {
    const RECT strip{r.right, n.top, n.right, n.bottom};
    if (!Add(&strip)) return false;
    n.right = r.right;
  }
  return true;
}
