// The parts of the 800x600 screen that changed since the last presentation: at
// most 100 rectangles that never overlap, or the whole screen.
//
// A rectangle added goes into the slots in order: slots it covers are made
// invalid (their places stay counted), and where it overlaps a slot, the parts
// outside the first such slot are added in its stead. The slots to test are
// found through bands of the screen's rows and columns, each knowing the slots
// that meet it; once a slot is handed out to be changed (the non-const Rect)
// or appended as it is, every slot is tested instead until Reset. Main thread
// only.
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
  // A slot taken as it is, unclipped and unmerged.
  bool Append(const RECT* rect);
  // The whole screen dirty, as one rectangle.
  void MarkFull();

  bool IsFull() const { return full_; }
  int Count() const { return count_; }
  const RECT& Bounds() const { return bounds_; }
  RECT& Rect(int i) {
    bandsKnown_ = false;
    return rects_[i];
  }
  const RECT& Rect(int i) const { return rects_[i]; }
  bool IsValid(int i) const { return valid_[i]; }

 private:
  // Bands of kBand rows and of kBand columns; each knows, by one bit a slot,
  // the slots put on it since the last Reset. A slot shares a pixel with a
  // rectangle only if it meets one of the rectangle's row bands and one of its
  // column bands.
  static constexpr int kBand = 32;
  static constexpr int kRowBands = (kFrameHeight + kBand - 1) / kBand;
  static constexpr int kColumnBands = (kFrameWidth + kBand - 1) / kBand;
  static_assert(kMaxRects <= 128);
  struct Slots {
    uint64_t bits[2];
  };
  // The band of a row or column on the screen.
  static int Band(int32_t v) { return int(uint32_t(v) / kBand); }

  // Puts r, which lies on the screen, into the next slot.
  void Place(const RECT& r);
  // One walk over the slots: those r covers go, and the first that r
  // overlaps, which cannot be one of them, is returned (-1 if none).
  int Sweep(const RECT& r);
  // Adds the parts of n outside r, which n overlaps.
  bool SplitAround(RECT r, RECT n);

  bool full_ = false;
  int count_ = 0;
  RECT bounds_;
  std::array<RECT, kMaxRects> rects_;
  std::array<bool, kMaxRects> valid_;
  // Whether the bands know every slot as it stands.
  bool bandsKnown_ = true;
  std::array<Slots, kRowBands> rowBands_;
  std::array<Slots, kColumnBands> columnBands_;
};

extern DirtyRectList* dirtyRectList;
