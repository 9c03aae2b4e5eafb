/*
 * Collects changed screen areas as rectangles that do not overlap, so that no pixel is handled
 * twice. Add clips a rectangle and widens the bounds, Sweep drops the slots it covers and finds
 * the first it overlaps, and then either Place stores it whole or SplitAround sends the strips
 * outside that slot back through Add. Running out of slots turns the list into one whole-screen
 * rectangle, which refuses further additions until Reset.
 */
#include "runtime/display/DirtyRectList.h"

#include <algorithm>

DirtyRectList* dirtyRectList = nullptr;

namespace {

// Every edge compared, without a branch between: which way each goes
// depends on where the flakes and windows happen to be.
bool IsEmpty(const RECT& r) { return (r.left >= r.right) | (r.top >= r.bottom); }
// Right and bottom edges are exclusive, so rectangles that only touch do not overlap.
bool Overlaps(const RECT& a, const RECT& b) {
  return (a.left < b.right) & (b.left < a.right) & (a.top < b.bottom) & (b.top < a.bottom);
}
bool Inside(const RECT& inner, const RECT& outer) {
  return (inner.left >= outer.left) & (inner.top >= outer.top) & (inner.right <= outer.right) &
         (inner.bottom <= outer.bottom);
}
void Widen(RECT& bounds, const RECT& r) {
  bounds.left = std::min(bounds.left, r.left);
  bounds.top = std::min(bounds.top, r.top);
  bounds.right = std::max(bounds.right, r.right);
  bounds.bottom = std::max(bounds.bottom, r.bottom);
}

}  // namespace

void DirtyRectList::Reset() {
  rowBands_.fill(Slots{{0, 0}});
  columnBands_.fill(Slots{{0, 0}});
  bandsKnown_ = true;
  full_ = false;
  count_ = 0;
  rects_.fill(RECT{});
  valid_.fill(false);
  // Inverted, so that the first Widen takes over the edges of the added rectangle as they are.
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
  // The new slot is not entered in the bands, and may lie off the screen where there is no band
  // for it, so Sweep has to test every slot from here on.
  bandsKnown_ = false;
  rects_[count_] = *rect;
  valid_[count_] = true;
  ++count_;
  return true;
}

// The last band comes from the exclusive edge less one: a right edge of 800 gives 799 / 32 = 24,
// the last column band, where 800 / 32 = 25 would index past the array.
void DirtyRectList::Place(const RECT& r) {
  const int slot = count_;
  rects_[size_t(slot)] = r;
  valid_[size_t(slot)] = true;
  ++count_;
  // Slot 70 becomes bit 6 of word 1.
  const uint64_t bit = uint64_t(1) << (slot & 63);
  const int word = slot >> 6;
  // The end bands first, then any between: most rectangles span one or two.
  const int top = Band(r.top), bottom = Band(r.bottom - 1), left = Band(r.left), right = Band(r.right - 1);
  rowBands_[size_t(top)].bits[word] |= bit;
  rowBands_[size_t(bottom)].bits[word] |= bit;
  for (int band = top + 1; band < bottom; ++band) rowBands_[size_t(band)].bits[word] |= bit;
  columnBands_[size_t(left)].bits[word] |= bit;
  columnBands_[size_t(right)].bits[word] |= bit;
  for (int band = left + 1; band < right; ++band) columnBands_[size_t(band)].bits[word] |= bit;
}

bool DirtyRectList::Add(const RECT* rect) {
  if (!rect || full_) return false;
  // Slots made invalid still count, so the list can turn full with fewer than 100 live rectangles.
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
  if (count_ == 0) {
    Place(r);
    return true;
  }
  const int first = Sweep(r);
  if (first >= 0) return SplitAround(rects_[first], r);
  Place(r);
  return true;
}

int DirtyRectList::Sweep(const RECT& r) {
  int first = -1;
  auto test = [&](int i) {
    if (!valid_[size_t(i)]) return;
    if (Inside(rects_[size_t(i)], r))
      valid_[size_t(i)] = false;
    else if (first < 0 && Overlaps(rects_[size_t(i)], r))
      first = i;
  };
  if (!bandsKnown_) {
    for (int i = 0; i < count_; ++i) test(i);
    return first;
  }
  // Every slot r covers or overlaps shares a pixel with r, so it meets one of
  // r's row bands and one of its column bands: only those are tested, in slot
  // order.
  const int top = Band(r.top), bottom = Band(r.bottom - 1), left = Band(r.left), right = Band(r.right - 1);
  for (int word = 0; word < 2; ++word) {
    uint64_t rows = rowBands_[size_t(top)].bits[word] | rowBands_[size_t(bottom)].bits[word];
    for (int band = top + 1; band < bottom; ++band) rows |= rowBands_[size_t(band)].bits[word];
    uint64_t columns = columnBands_[size_t(left)].bits[word] | columnBands_[size_t(right)].bits[word];
    for (int band = left + 1; band < right; ++band) columns |= columnBands_[size_t(band)].bits[word];
    // Takes the lowest set bit and clears it, so first ends up as the lowest overlapping slot. The
    // walk goes on after that, because later slots may still be covered by r.
    for (uint64_t bits = rows & columns; bits; bits &= bits - 1) test(word * 64 + __builtin_ctzll(bits));
  }
  return first;
}

// Cuts full-width strips above and below r, then the sides between them. With r
// (100,100)-(200,200) and n (50,50)-(150,150) it adds (50,50)-(150,100) and (50,100)-(100,150). r
// is a copy because a nested Add may overwrite slot 0 through MarkFull. A strip is refused only
// once the whole screen is marked, so the rest can be dropped.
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
