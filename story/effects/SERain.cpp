/*
 * Moves and draws the streaks in steps at least a draw interval apart. A step clears the picture,
 * marks the old rectangles dirty and changes the intensity, then draws the streaks where they
 * stand before moving them. A streak's alpha is fixed when it is placed, so a fade shows as
 * streaks are placed again.
 */
#include "story/effects/SERain.h"

#include <algorithm>
#include <cstdlib>

#include "platform/FrameSize.h"
#include "runtime/base/RandomGenerator.h"
#include "runtime/display/DirtyRectList.h"
#include "runtime/display/LayerList.h"

namespace {

constexpr int64_t kClockCap = int64_t(1) << 30;

}  // namespace

SERain::SERain() { SpawnAll(); }

SERain::~SERain() = default;

// Called from each constructor: the streaks of the form being built.
void SERain::SpawnAll() {
  for (int i = 0; i < kStreaks; ++i) SpawnStreak(i, false);
}

void SERain::SpawnStreak(int i, bool atEdge) {
  Streak& s = streaks_[size_t(i)];
  s.x = ProgramRand() % 900 - 100;
  s.y = atEdge ? 0 : ProgramRand() % 600;
  const int32_t length = ProgramRand() % 200 + 30;
  s.extentY = length;
  s.extentX = ProgramRand() % (length / 10);
  // intensity_ is still 0 during construction, so the first streaks get alpha 0. At intensity 128,
  // a draw of 64 gives (64 + 32) * 128 / 256 = 48.
  s.alpha = SpawnAlpha(ProgramRand());
}

void SERain::FadeOut() {
  if (fadingOut_) return;
  fadingOut_ = true;
  clock_ = 0;
}

void SERain::Update(uint32_t now) {
  if (finished_) return;
  CImage* target = Target();
  if (!target) return;
  const int32_t dt = Elapsed(now, lastTime_);
  if (lastTime_ >= 0 && dt < DrawInterval()) return;
  lastTime_ = now;
  clock_ = std::min(clock_ + dt, kClockCap);
  target->Clear();
  DirtyRectList* dirty = layers_->GetDirtyRectList();
  for (RECT& r : rects_) {
    if (dirty && r.bottom >= 1) dirty->Add(&r);
    r = RECT{};
  }
  // The growing clock is added to the running intensity, so the fade speeds up: clocks of 11, 21
  // and 31 add 2, 5 and 7.
  if (!fadingOut_)
    intensity_ = static_cast<int>(std::min<int64_t>(intensity_ + clock_ / 4, kFullIntensity));
  else
    intensity_ = static_cast<int>(std::max<int64_t>(intensity_ - clock_ / 4, -1));
  for (int i = 0; i < kStreaks; ++i) {
    Streak& s = streaks_[size_t(i)];
    DrawStreak(*target, i, s.x, s.y, s.x + s.extentX, s.y + s.extentY, s.alpha);
    if (dt > 50) {
      SpawnStreak(i, false);
      continue;
    }
    // The extents serve as the velocity too, so a streak slides along its own line: an extentY of
    // 30 moves it 60 or 120 pixels.
    const int32_t times = dt < 25 ? 2 : 4;
    s.x += times * s.extentX;
    s.y += times * s.extentY;
    if (s.x >= kFrameWidth || s.y >= kFrameHeight) SpawnStreak(i, true);
  }
  if (dirty)
    for (const RECT& r : rects_)
      if (r.bottom >= 1) dirty->Add(&r);
  if (fadingOut_ && intensity_ < 1) finished_ = true;
}

void SERain::DrawStreak(CImage& target, int i, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t alpha) {
  auto outside = [](int32_t x, int32_t y) { return x < 0 || x > kFrameWidth || y < 0 || y > kFrameHeight; };
  // A streak with an end off the frame is left out whole, not clipped. Its rectangle stays empty,
  // which the bottom >= 1 tests in Update rely on.
  if (outside(x1, y1) || outside(x2, y2)) return;
  // Bresenham, stepping along the longer axis.
  const int32_t dx = std::abs(x2 - x1), dy = std::abs(y2 - y1);
  const int32_t sx = x1 < x2 ? 1 : -1, sy = y1 < y2 ? 1 : -1;
  int32_t x = x1, y = y1;
  if (dx >= dy) {
    int32_t err = 2 * dy - dx;
    for (int32_t k = 0; k <= dx; ++k) {
      target.SetPixel(x, y, kColour, alpha);
      if (err > 0) {
        y += sy;
        err -= 2 * dx;
      }
      err += 2 * dy;
      x += sx;
    }
  } else {
    int32_t err = 2 * dx - dy;
    for (int32_t k = 0; k <= dy; ++k) {
      target.SetPixel(x, y, kColour, alpha);
      if (err > 0) {
        x += sx;
        err -= 2 * dy;
      }
      err += 2 * dx;
      y += sy;
    }
  }
  rects_[size_t(i)] = RECT{x1, y1, x2 + 2, y2 + 1};
}
