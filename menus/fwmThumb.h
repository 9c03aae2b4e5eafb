// One thumbnail of the wallpaper gallery: the picture of its name from the
// system archive (a 170x127 blue box when it cannot be loaded), on its own
// layer, fading towards 100, or 255 while the pointer is on it, at 4 units
// per tick. Its layer never shows more than its 170x127 place.
// Main thread only.
#pragma once
#include <string>

#include "platform/Win32Types.h"
#include "runtime/display/Layer.h"
#include "runtime/image/CImage.h"

class fwmThumb {
 public:
  static constexpr int kWidth = 170;
  static constexpr int kHeight = 127;
  static constexpr int kPriority = 11000;
  static constexpr int kRestingOpacity = 100;
  static constexpr int kLitOpacity = 255;
  static constexpr int kFadeSpeed = 4;

  fwmThumb(const std::string& name, const RECT& rect);
  ~fwmThumb();
  fwmThumb(const fwmThumb&) = delete;
  fwmThumb& operator=(const fwmThumb&) = delete;

  void Fade(int ticks);
  bool HitTest(int x, int y) const;
  void SetHighlight(bool on);

  bool IsRegistered() const { return registered_; }
  int Opacity() const { return opacity_; }
  int TargetOpacity() const { return target_; }
  const std::string& Name() const { return name_; }
  const RECT& Rect() const { return rect_; }
  const CImage& Picture() const { return picture_; }

 private:
  bool registered_ = false;
  int opacity_ = 0;
  int target_ = kRestingOpacity;
  std::string name_;
  RECT rect_;
  Layer layer_;
  CImage picture_;
};
