// A picture wider than the screen that scrolls to the side, wrapping around,
// and bobs up and down over its extra height once per cycle. The picture is
// copied out of the background cache (whose slots are reused) or loaded from
// the background archive; without either it is a plain red 800x600 picture.
// It ignores FadeOut and never finishes.
#pragma once
#include <string>

#include "runtime/archive/ArchiveId.h"
#include "runtime/image/CImage.h"
#include "story/effects/ScreenEffect.h"

class ImageSlotTable;

class SEWScroll : public ScreenEffect {
 public:
  static constexpr ArchiveId kArchive = ArchiveId::kBackground;

  SEWScroll();
  ~SEWScroll() override;
  void SetPictureCache(ImageSlotTable* cache) { pictureCache_ = cache; }
  // file: the picture, optionally followed by ':' and a start x; cycle: the
  // bob's period in ticks; step: tenths of a pixel per tick.
  bool SetParameters(const std::string& file, int32_t cycle, int32_t step);
  void Update(uint32_t now) override;

  // The window of the picture shown last.
  int32_t LastX() const { return lastX_; }
  int32_t LastY() const { return lastY_; }
  int32_t Amplitude() const { return amplitude_; }
  const CImage& Picture() const { return picture_; }

 private:
  int64_t lastTime_ = -1;
  int64_t elapsed_ = 0;
  bool ready_ = false;
  int32_t startX_ = 0, baseY_ = 0;
  int32_t lastX_ = 0, lastY_ = 0;
  int32_t amplitude_ = 0, cycle_ = 0, step_ = 0;
  CImage picture_;
  ImageSlotTable* pictureCache_ = nullptr;
};
