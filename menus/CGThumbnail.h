// One thumbnail of an album page: the entry's "th_" picture from the system
// archive when the entry's first picture has been seen, a black box when it
// has not, a blue box when the thumbnail cannot be loaded. It sits on its own
// layer and fades towards its target opacity at 4 units per tick: 100, or
// 255 while the pointer is on a seen one. Its layer never shows more than
// its 108x81 place, whatever the size of the picture. Main thread only.
#pragma once
#include <string>

#include "platform/Win32Types.h"
#include "runtime/display/Layer.h"
#include "runtime/image/CImage.h"

class CGThumbnail {
 public:
  static constexpr int kWidth = 108;
  static constexpr int kHeight = 81;
  static constexpr int kPriority = 11000;
  static constexpr int kRestingOpacity = 100;
  static constexpr int kLitOpacity = 255;
  static constexpr int kFadeSpeed = 4;

  // firstName: the entry's first table name, with or without its '*'.
  CGThumbnail(const std::string& firstName, const RECT& rect);
  ~CGThumbnail();
  CGThumbnail(const CGThumbnail&) = delete;
  CGThumbnail& operator=(const CGThumbnail&) = delete;

  void Update(int ticks);
  bool HitTest(int x, int y) const;
  void SetHighlight(bool on);

  bool IsSeen() const { return seen_; }
  bool IsRegistered() const { return registered_; }
  int Opacity() const { return opacity_; }
  int TargetOpacity() const { return target_; }
  const std::string& Name() const { return name_; }
  const RECT& Rect() const { return rect_; }
  const CImage& Picture() const { return picture_; }

 private:
  bool registered_ = false;
  bool seen_ = false;
  int opacity_ = 0;
  int target_ = kRestingOpacity;
  std::string name_;
  RECT rect_;
  Layer layer_;
  CImage picture_;
};
