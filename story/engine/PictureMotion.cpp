/*
 * Moves the picture in one of two ways: a scroll shifts the stage's background offset, a shake
 * redraws the whole frame from a still copy. The start methods record the values and reset the
 * clocks; Step then sends each pass to StepScroll or StepShake by the mode. A scroll's position
 * comes from the ticks since its start, not from adding up steps, so a late pass loses no
 * distance. A shake needs TakeSnapshot before its first drawn step.
 */
#include "story/engine/PictureMotion.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>

#include "platform/DebugOutput.h"
#include "platform/FrameSize.h"
#include "runtime/base/Clocks.h"
#include "runtime/base/RandomGenerator.h"
#include "runtime/display/CDirectDraw.h"
#include "runtime/display/InitGraphics.h"
#include "runtime/display/LayerList.h"
#include "runtime/display/ScreenPages.h"
#include "runtime/image/CImage.h"
#include "runtime/stores/Parameters.h"
#include "story/stage/Stage.h"

namespace {

// The zoom crops at most this much of each edge: more would leave nothing.
constexpr int32_t kMaxZoomCrop = 299;
// Degrees per tick of the tilt.
constexpr double kTiltPerTick = 1.25;
constexpr POINT kScreenCentre{400, 300};
constexpr POINT kTopRight{799, 0};

// Without settings the interval is 2 ticks; a negative setting counts as 0, which makes every pass
// due.
uint32_t ScrollInterval() {
  return parameters ? static_cast<uint32_t>(std::max(parameters->GetScrollDrawInterval(), 0)) : 2u;
}

int32_t Saturate(int64_t v) {
  return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
}

double Radians(double degrees) { return degrees * (1.0 / 180) * std::numbers::pi; }

bool Usable(const CImage* picture) {
  return picture && picture->IsValid() && picture->BitsPerPixel() == 32 && picture->Width() == kFrameWidth &&
         picture->Height() == kFrameHeight;
}

}  // namespace

// ---- Set-ups ----

void PictureMotion::Start(MotionMode mode) {
  // A request left over from an earlier motion would end the new one on its first step.
  endRequest_ = false;
  // -1 marks that no step was drawn yet, so the first is due whatever the interval.
  lastTick_ = -1;
  SetClock(scrollClock, 0);
  mode_ = mode;
}

void PictureMotion::StartVScroll(int target, int speed) {
  scrollStart_ = bgY_;
  scrollTarget_ = target;
  scrollSpeed_ = speed;
  Start(MotionMode::kVertical);
}

void PictureMotion::StartHScroll(int target, int speed) {
  scrollStart_ = bgX_;
  scrollTarget_ = target;
  scrollSpeed_ = speed;
  Start(MotionMode::kHorizontal);
}

void PictureMotion::StartLineScroll(int targetX, int targetY, int speed) {
  scrollStartX_ = bgX_;
  scrollStartY_ = bgY_;
  scrollTargetX_ = targetX;
  scrollTargetY_ = targetY;
  scrollSpeed_ = speed;
  Start(MotionMode::kLine);
}

void PictureMotion::StartWave(int period, int speed, const Stage* stage) {
  const CImage* background = stage ? stage->Background() : nullptr;
  const int32_t height = background ? background->Height() : 0;
  waveAmplitude_ = background ? std::abs((height - kFrameHeight) / 2) : 0;
  wavePeriod_ = period;
  scrollSpeed_ = speed;
  scrollStartX_ = bgX_;
  scrollStartY_ = 0;
  Start(MotionMode::kWave);
}

void PictureMotion::StartShake(const std::string& kind, int amplitude, int duration) {
  MotionMode mode = MotionMode::kShakeRandom;
  switch (kind.empty() ? '\0' : kind[0]) {
    case 'Z': case 'z': mode = MotionMode::kZoom; break;
    case 'V': case 'v': mode = MotionMode::kShakeVertical; break;
    case 'H': case 'h': mode = MotionMode::kShakeHorizontal; break;
    case 'O': case 'o': mode = MotionMode::kWobble; break;
    case 'T': case 't': mode = MotionMode::kTilt; break;
    default: break;
  }
  mode_ = mode;
  // For a shake this field holds the amplitude: pixels of shift or crop, or degrees for the wobble
  // and the tilt.
  scrollSpeed_ = amplitude;
  // A negative duration is none, not four billion ticks.
  SetClock(waitCounter, static_cast<uint32_t>(std::max(duration, 0)));
  lastTick_ = -1;
  SetClock(scrollClock, 0);
  shakeStep_ = 0;
}

void PictureMotion::TakeSnapshot() {
  if (directDraw) directDraw->Present(false, false);
  CImage* snapshot = transitionWorkImages[0];
  // StartShake does not take this copy. If it is missing or not frame-sized, the shake ends at its
  // first due step.
  if (snapshot && frameImage) snapshot->Copy(frameImage);
}

// ---- The per-pass step ----

bool PictureMotion::Step(Stage* stage, bool skipping, bool clicked, bool windFlag) {
  if (IsScroll(mode_)) return StepScroll(stage, skipping, clicked, windFlag);
  if (IsShake(mode_)) return StepShake(skipping, clicked);
  mode_ = MotionMode::kNone;
  return false;
}

void PictureMotion::DrawScrollPosition(Stage* stage, int32_t x, int32_t y, bool wrap) {
  if (x == bgX_ && y == bgY_) return;
  bgX_ = x;
  bgY_ = y;
  if (!stage) return;
  if (wrap)
    stage->SetBackgroundOffsetWrap(x, y);
  else
    stage->SetBackgroundOffset(x, y);
  if (layerList && screenPages) layerList->Invalidate(screenPages->PageLayer(screenPages->FrontIndex()), nullptr);
}

bool PictureMotion::StepScroll(Stage* stage, bool skipping, bool clicked, bool windFlag) {
  const uint32_t now = scrollClock.load();
  auto due = [&] {
    // Unsigned subtraction keeps the distance right when the tick wraps past 0. With interval 2
    // and a last step at 10, tick 11 is too early and 12 is due.
    if (lastTick_ >= 0 && now - static_cast<uint32_t>(lastTick_) < ScrollInterval()) return false;
    lastTick_ = now;
    return true;
  };
  // Scrolls to a target leave a click to the state machine while the wind flag is set.
  const bool clickCounts = clicked && !windFlag;
  bool usedClick = false;
  // Speed counts pixels per ten ticks: speed 25 at tick 12 gives 300 / 10 = 30 pixels.
  const int64_t moved = int64_t(now) * scrollSpeed_ / 10;
  switch (mode_) {
    case MotionMode::kVertical:
    case MotionMode::kHorizontal: {
      // Before a step is due the click is not looked at, so it is not reported as used.
      if (!due()) return false;
      const bool vertical = mode_ == MotionMode::kVertical;
      int32_t v = Saturate(scrollStart_ + moved);
      if (skipping || endRequest_ || clickCounts) {
        // On the target the test below passes for either sign of the speed, and its branch clears
        // endRequest_.
        v = scrollTarget_;
        usedClick = true;
        mode_ = MotionMode::kNone;
      }
      // The end test comes before the "unchanged" test: a scroll of speed 0
      // standing on its target would otherwise never end.
      const bool passed = scrollSpeed_ > 0 ? v >= scrollTarget_ : v <= scrollTarget_;
      // From 0 to 100 at speed 20, tick 40 gives 80 and tick 50 gives 100, which ends the scroll;
      // an overshoot is pulled back to the target.
      if (passed) {
        if (vertical) DebugPrintf(scrollSpeed_ > 0 ? "SCROLL END(1)\n" : "SCROLL END(2)\n");
        v = scrollTarget_;
        endRequest_ = false;
        mode_ = MotionMode::kNone;
      }
      if (vertical)
        DrawScrollPosition(stage, bgX_, v, false);
      else
        DrawScrollPosition(stage, v, bgY_, false);
      return usedClick;
    }
    case MotionMode::kLine: {
      // Here an end is looked at before the interval, so a click acts on this very pass.
      bool finish = skipping || endRequest_ || clickCounts;
      int32_t x = scrollTargetX_, y = scrollTargetY_;
      if (finish) {
        usedClick = true;
      } else {
        if (!due()) return false;
        const int64_t dx = std::abs(int64_t(scrollTargetX_) - scrollStartX_);
        const int64_t dy = std::abs(int64_t(scrollTargetY_) - scrollStartY_);
        const int64_t sx = scrollStartX_ < scrollTargetX_ ? 1 : -1, sy = scrollStartY_ < scrollTargetY_ ? 1 : -1;
        // Nowhere to go, or a speed that never gets there: on the target at once.
        if ((dx == 0 && dy == 0) || scrollSpeed_ <= 0) {
          finish = true;
        } else if (dx > dy) {
          // The longer axis moves at full speed and the other follows in proportion: from (0, 0)
          // to (200, -100) at speed 40, tick 25 gives moved 100, r 0.5 and the point (100, -50).
          const double r = double(moved) / double(dx);
          finish = r >= 1.0;
          x = Saturate(scrollStartX_ + sx * moved);
          y = Saturate(scrollStartY_ + static_cast<int64_t>(double(sy * dy) * r));
        } else {
          // Equal distances come here too; dy is above 0, since two zero distances were settled
          // first.
          const double r = double(moved) / double(dy);
          finish = r >= 1.0;
          y = Saturate(scrollStartY_ + sy * moved);
          x = Saturate(scrollStartX_ + static_cast<int64_t>(double(sx * dx) * r));
        }
      }
      if (finish) {
        x = scrollTargetX_;
        y = scrollTargetY_;
        mode_ = MotionMode::kNone;
        endRequest_ = false;
      }
      DrawScrollPosition(stage, x, y, false);
      return usedClick;
    }
    case MotionMode::kWave: {
      if (!due()) return false;
      const CImage* background = stage ? stage->Background() : nullptr;
      const int64_t width = background ? background->Width() : 0;
      // No drift without a speed or a cycle of at least a tick; no bob without a period.
      const int64_t cycle = scrollSpeed_ != 0 ? 10 * width / scrollSpeed_ : 0;
      int64_t x = scrollStartX_;
      // A cycle is the ticks needed to drift one background width: width 800 at speed 20 gives
      // 400, so tick 450 counts as 50 and adds 100 pixels. With a negative speed the remainder is
      // still not negative, and the drift runs the other way.
      if (cycle != 0) x += (int64_t(scrollSpeed_) * (int64_t(now) % cycle)) / 10;
      const double a = waveAmplitude_;
      const double bob =
          wavePeriod_ > 0 ? std::sin(2 * std::numbers::pi * double(int64_t(now) % wavePeriod_) / wavePeriod_) : 0.0;
      // The offset swings between 0 and twice the amplitude: with amplitude 40 and period 100,
      // tick 0 gives 40, tick 25 gives 80 and tick 75 gives 0.
      const int64_t y = scrollStartY_ + static_cast<int64_t>(a + a * bob);
      // The wave takes the click whatever the wind flag says.
      if (skipping || endRequest_ || clicked) {
        usedClick = true;
        mode_ = MotionMode::kNone;
        endRequest_ = false;
      }
      DrawScrollPosition(stage, Saturate(x), Saturate(y), true);
      return usedClick;
    }
    default:
      mode_ = MotionMode::kNone;
      return false;
  }
}

void PictureMotion::ShiftSnapshot(int32_t dx, int32_t dy) {
  CImage* frame = frameImage;
  const CImage* snapshot = transitionWorkImages[0];
  // Past a full frame the source rectangle would turn inside out; the clamp also lets the values
  // be negated without overflow.
  dx = std::clamp(dx, -kFrameWidth, kFrameWidth);
  dy = std::clamp(dy, -kFrameHeight, kFrameHeight);
  const RECT source{std::max(0, -dx), std::max(0, -dy), kFrameWidth - std::max(0, dx),
                    kFrameHeight - std::max(0, dy)};
  // For dx 10 the source loses its right 10 columns and lands at x 10; for dx -10 it loses the
  // left 10 and lands at 0.
  frame->Blt(snapshot, &source, std::max(0, dx), std::max(0, dy));
  // Bottom, top, right and left; on each axis at most one band has an area.
  const RECT bands[4] = {
      {0, kFrameHeight + std::min(dy, 0), kFrameWidth, kFrameHeight},
      {0, 0, kFrameWidth, std::max(dy, 0)},
      {kFrameWidth + std::min(dx, 0), 0, kFrameWidth, kFrameHeight},
      {0, 0, std::max(dx, 0), kFrameHeight},
  };
  for (const RECT& band : bands)
    if (band.right > band.left && band.bottom > band.top) frame->FillRect(&band, 0, 255);
}

bool PictureMotion::EndShake() {
  const MotionMode mode = mode_;
  mode_ = MotionMode::kNone;
  const CImage* snapshot = transitionWorkImages[0];
  if (frameImage && Usable(snapshot)) frameImage->Copy(snapshot);
  if (directDraw) directDraw->Restore(frameImage);
  // The layers changed under the shaken frame: the next pass draws them all.
  if (layerList) layerList->Invalidate(nullptr, nullptr);
  // The zoom leaves a click to the state machine.
  return mode != MotionMode::kZoom;
}

bool PictureMotion::StepShake(bool skipping, bool clicked) {
  const MotionMode mode = mode_;
  // Checked ahead of the interval, so an end does not wait for the next step. A click does not cut
  // the zoom short.
  if (skipping || waitCounter.load() == 0 || (mode != MotionMode::kZoom && clicked)) return EndShake();
  const uint32_t interval = ScrollInterval();
  if (mode == MotionMode::kTilt) {
    const uint32_t now = scrollClock.load();
    if (lastTick_ >= 0 && now - static_cast<uint32_t>(lastTick_) < interval) return false;
    lastTick_ = now;
  } else {
    const uint32_t now = waitCounter.load();
    // The wait counter falls, so the earlier reading is the larger: 100 and then 98 is 2 ticks.
    if (lastTick_ >= 0 && static_cast<uint32_t>(lastTick_) - now < interval) return false;
    lastTick_ = now;
  }
  CImage* frame = frameImage;
  const CImage* snapshot = transitionWorkImages[0];
  CImage* work = transitionWorkImages[1];
  if (!Usable(frame) || !Usable(snapshot) || !work) return EndShake();
  const int32_t a = scrollSpeed_;
  // A shift past the screen shows only black; held there it can be negated.
  const int32_t shift = std::clamp(a, -kFrameWidth, kFrameWidth);
  const bool even = shakeStep_ % 2 == 0;
  switch (mode) {
    case MotionMode::kZoom:
      if (shakeStep_ == 0) {
        // With crop 20 the picture without its outer 20 pixels is stretched over the whole frame.
        // It is made once, at step 0; even steps show it and odd steps the still picture.
        const int32_t crop = std::clamp(a, 0, kMaxZoomCrop);
        if (crop == 0 || !work->Create(kFrameWidth, kFrameHeight, 32)) {
          work->Copy(snapshot);
        } else {
          const RECT whole{0, 0, kFrameWidth, kFrameHeight};
          const RECT inner{crop, crop, kFrameWidth - crop, kFrameHeight - crop};
          work->Stretch(snapshot, &whole, &inner);
        }
      }
      frame->Copy(even ? work : snapshot);
      break;
    case MotionMode::kShakeVertical:
      ShiftSnapshot(0, even ? -shift : shift);
      break;
    case MotionMode::kShakeHorizontal:
      ShiftSnapshot(even ? -shift : shift, 0);
      break;
    case MotionMode::kShakeRandom:
      switch (ProgramRand() % 8) {
        case 0: case 1: ShiftSnapshot(-shift, 0); break;
        case 2: case 3: ShiftSnapshot(shift, 0); break;
        case 4: case 5: ShiftSnapshot(0, shift); break;
        default: ShiftSnapshot(0, -shift); break;
      }
      break;
    case MotionMode::kWobble: {
      if (shakeStep_ == 0) work->Copy(snapshot);
      // No amplitude, no angle (and no division by it).
      const int64_t degrees = a > 0 ? ProgramRand() % (2 * int64_t(a)) - a : 0;
      // For amplitude 10, remainders 0 to 19 become angles from -10 to 9 degrees.
      frame->Rotate(snapshot, &kScreenCentre, &kScreenCentre, Radians(double(degrees)));
      // The work picture is kept between steps, so each new angle is blended into the mix of the
      // earlier ones.
      work->BlendHalf(frame);
      frame->Copy(work);
      break;
    }
    case MotionMode::kTilt: {
      // The tilt reaches its angle and then holds it.
      if (shakeStep_ != 0) return false;
      // With amplitude 10, tick 4 gives 5 degrees and tick 8 gives 10; tick 9 gives 11.25, which
      // is cut to 10 and held. A negative amplitude is reached on the first step.
      double degrees = double(scrollClock.load()) * kTiltPerTick;
      if (degrees > a) {
        degrees = a;
        shakeStep_ = 1;
      }
      frame->Rotate(snapshot, &kTopRight, &kTopRight, Radians(degrees));
      if (directDraw) directDraw->Restore(frame);
      // Leaves before the count below: a shakeStep_ other than 0 would hold the tilt at its first
      // angle.
      return false;
    }
    default:
      break;
  }
  ++shakeStep_;
  if (directDraw) directDraw->Restore(frame);
  return false;
}

bool PictureMotion::End(Stage* stage) {
  switch (mode_) {
    case MotionMode::kNone:
      return false;
    case MotionMode::kVertical:
      DrawScrollPosition(stage, bgX_, scrollTarget_, false);
      break;
    case MotionMode::kHorizontal:
      DrawScrollPosition(stage, scrollTarget_, bgY_, false);
      break;
    case MotionMode::kLine:
      DrawScrollPosition(stage, scrollTargetX_, scrollTargetY_, false);
      break;
    case MotionMode::kWave:
      break;
    default:
      return EndShake();
  }
  mode_ = MotionMode::kNone;
  endRequest_ = false;
  // Ending a scroll here uses up no click, unlike ending it in Step.
  return false;
}
