// Rain falling down: 200 streaks of one-pixel lines in a pale blue-white
// that fade in as the effect starts and fade out after FadeOut, when the
// effect then finishes. The streak rectangles of the last and the current
// step are redrawn; a pause of more than 50 ticks scatters every streak anew.
#pragma once
#include <array>

#include "platform/Win32Types.h"
#include "story/effects/ScreenEffect.h"

class SERain : public ScreenEffect {
 public:
  static constexpr int kStreaks = 200;
  static constexpr int kFullIntensity = 256;
  // The streaks' colour (COLORREF: red 0xEB, green 0xEB, blue 0xFF).
  static constexpr COLORREF kColour = 0xFFEBEB;

  struct Streak {
    int32_t x = 0, y = 0, extentX = 0, extentY = 0, alpha = 0;
  };

  SERain();
  ~SERain() override;
  void Update(uint32_t now) override;
  void FadeOut() override;

  int Intensity() const { return intensity_; }
  const Streak& StreakAt(int i) const { return streaks_[size_t(i)]; }

 protected:
  // Places streak i anywhere, or at the edge it enters from.
  virtual void SpawnStreak(int i, bool atEdge);
  // The alpha a streak placed now gets.
  int32_t SpawnAlpha(int r) const { return ((r % 128) + 32) * intensity_ / 256; }
  void SpawnAll();

  std::array<Streak, kStreaks> streaks_;

 private:
  void DrawStreak(CImage& target, int i, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t alpha);

  int64_t lastTime_ = -1;
  int64_t clock_ = 0;
  int intensity_ = 0;
  std::array<RECT, kStreaks> rects_{};
};
