// One thumbnail of the wallpaper gallery: the picture of its name from the
// system archive (a 170x127 blue box when it cannot be loaded); it lights up
// under the pointer. Main thread only.
#pragma once
#include <string>

#include "menus/ThumbnailButton.h"

class fwmThumb : public ThumbnailButton {
 public:
  static constexpr int kWidth = 170;
  static constexpr int kHeight = 127;

  fwmThumb(const std::string& name, const RECT& rect);

  void SetHighlight(bool on) { Light(on); }

  const std::string& Name() const { return name_; }

 private:
  std::string name_;
};
