// One thumbnail of an album page: the entry's "th_" picture from the system
// archive when the entry's first picture has been seen, a black box when it
// has not, a blue box when the thumbnail cannot be loaded. Only a seen one
// lights up under the pointer. Main thread only.
#pragma once
#include <string>

#include "menus/ThumbnailButton.h"

class CGThumbnail : public ThumbnailButton {
 public:
  static constexpr int kWidth = 108;
  static constexpr int kHeight = 81;

  // firstName: the entry's first table name, with or without its '*'.
  CGThumbnail(const std::string& firstName, const RECT& rect);

  void Update(int ticks) { Fade(ticks); }
  void SetHighlight(bool on) { Light(on && seen_); }

  bool IsSeen() const { return seen_; }
  const std::string& Name() const { return name_; }

 private:
  bool seen_ = false;
  std::string name_;
};
