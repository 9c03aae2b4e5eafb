// What the album's and the wallpaper gallery's thumbnails share: a picture
// on its own layer at a fixed place, shown no larger than that place, that
// fades towards 100, or 255 while lit, at 4 units per tick. A subclass fills
// the picture, then calls Show() once to put the layer on the list; the
// layer leaves the list with the button. A picture loaded from an archive is
// shared with the picture cache, not copied: the button holds its share and
// only reads it. Main thread only.
#pragma once
#include <memory>
#include <string>

#include "platform/Win32Types.h"
#include "runtime/display/Layer.h"
#include "runtime/image/CImage.h"

class ThumbnailButton {
 public:
  static constexpr int kPriority = 11000;
  static constexpr int kRestingOpacity = 100;
  static constexpr int kLitOpacity = 255;
  static constexpr int kFadeSpeed = 4;

  ~ThumbnailButton();
  ThumbnailButton(const ThumbnailButton&) = delete;
  ThumbnailButton& operator=(const ThumbnailButton&) = delete;

  void Fade(int ticks);
  bool HitTest(int x, int y) const;
  // Draws the picture onto canvas as it looks now; a page fading out keeps
  // its thumbnails this way.
  void StampOnto(CImage& canvas) const;

  bool IsRegistered() const { return registered_; }
  int Opacity() const { return opacity_; }
  int TargetOpacity() const { return target_; }
  const RECT& Rect() const { return rect_; }
  const CImage& Picture() const { return shared_ ? *shared_ : picture_; }

 protected:
  // rect: only its top left counts; the place is width x height from there.
  ThumbnailButton(const RECT& rect, int width, int height);
  // The system archive's entry as the picture; false, the picture as it
  // was, when it cannot be loaded.
  bool LoadPicture(const std::string& entryName);
  void FillPicture(COLORREF color);
  void Show();
  void Light(bool on) { target_ = on ? kLitOpacity : kRestingOpacity; }

 private:
  bool registered_ = false;
  int opacity_ = 0;
  int target_ = kRestingOpacity;
  RECT rect_;
  Layer layer_;
  CImage picture_;
  // A loaded picture, shown instead of picture_.
  std::shared_ptr<const CImage> shared_;
};
