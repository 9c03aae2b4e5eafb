// Snow falling down: 50 flakes in three sizes ("snowS.png", "snowM.png",
// "snowL.png" of the system archive) that fade in as the effect starts and
// fade out after FadeOut, when the effect then finishes. Only the rectangles
// the flakes left and reached are redrawn; a step is skipped while the dirty
// list is more than half full. The effect layer draws the flakes straight
// from their pictures (FlakeSprites) wherever that shows what blending the
// effect's picture shows; the picture itself is made from the flakes only
// when it is read (ShownPicture, or the layer's drawer declining).
#pragma once
#include <array>

#include "runtime/archive/ArchiveId.h"
#include "runtime/image/CImage.h"
#include "story/effects/FlakeSprites.h"
#include "story/effects/ScreenEffect.h"
#include "story/effects/SnowFlake.h"

class SESnow : public ScreenEffect {
 public:
  static constexpr int kFlakes = 50;
  static constexpr int kFullIntensity = 256;
  static constexpr ArchiveId kPictureArchive = ArchiveId::kSystem;
  // Every flake laid is kept for the layer's drawing and for laying again.
  static_assert(kFlakes <= FlakeSprites::kMostSprites);

  SESnow();
  ~SESnow() override;
  void Update(uint32_t now) override;
  void FadeOut() override;
  const LayerDrawer* Drawer() const override { return &sprites_; }

  int Intensity() const { return intensity_; }
  const SnowFlake& Flake(int i) const { return flakes_[size_t(i)]; }

 protected:
  void BringPictureUpToDate() const override { sprites_.BringUpToDate(); }
  // The flakes placed anew, as the sideways form does.
  void SpawnAllSideways();

 private:
  RECT PictureRect(const SnowFlake& flake, int32_t x, int32_t y) const;

  int64_t lastTime_ = -1;
  int64_t clock_ = 0;
  int intensity_ = 0;
  std::array<CImage, 3> pictures_;
  // The pictures scaled to the opacity the flakes were last drawn with.
  std::array<CImage, 3> shown_;
  int shownOpacity_ = -2;
  std::array<SnowFlake, kFlakes> flakes_;
  // The flakes laid, from which the picture is made.
  FlakeSprites sprites_;
};
