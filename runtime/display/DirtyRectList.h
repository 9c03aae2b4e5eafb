// The parts of the 800x600 screen that changed since the last presentation: at
// most 100 rectangles that never overlap, or the whole screen.
#pragma once
#include <array>
#include <cstdint>

#include "platform/Win32Types.h"
#include "platform/FrameSize.h"

class DirtyRectList {
 public:
  static constexpr int kMaxRects = 100;

  DirtyRectList() { Reset(); }

  void Reset();
  bool Add(const RECT* rect);
  bool Append(const RECT* rect);
  // The whole screen dirty, as one rectangle.
  void MarkFull();

  bool IsFull() const { return full_; }
  int Count() const { return count_; }
  const RECT& Bounds() const { return bounds_; }
  RECT& Rect(int i) { return rects_[i]; }
  const RECT& Rect(int i) const { return rects_[i]; }
  bool IsValid(int i) const { return valid_[i]; }

 private:
  // Adds the parts of n outside r, which n overlaps.
  bool SplitAround(RECT r, RECT n);

  bool full_ = false;
  int count_ = 0;
  RECT bounds_;
  std::array<RECT, kMaxRects> rects_;
  std::array<bool, kMaxRects> valid_;
};

extern DirtyRectList* dirtyRectList;
