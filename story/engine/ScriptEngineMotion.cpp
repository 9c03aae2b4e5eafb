// The engine's picture motion: the four background scrolls and the six
// screen shakes (set up here, stepped at the start of every pass), and the
// one full-screen effect it owns and advances every pass.
//
// Script values reach these as they are written: speeds, periods and
// amplitudes of 0, negative or huge never divide by zero, overflow or read
// outside a picture; a scroll that cannot move finishes or stands still.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <numbers>

#include "platform/DebugOutput.h"
#include "platform/FrameSize.h"
#include "runtime/base/Clocks.h"
#include "runtime/base/RandomGenerator.h"
#include "runtime/display/CDirectDraw.h"
#include "runtime/display/InitGraphics.h"
#include "runtime/display/LayerList.h"
#include "runtime/display/ScreenPages.h"
#include "runtime/stores/Parameters.h"
#include "story/effects/SECrossing.h"
#include "story/effects/SERain.h"
#include "story/effects/SERainH.h"
#include "story/effects/SESnow.h"
#include "story/effects/SESnowH.h"
#include "story/effects/SEWScroll.h"
#include "story/engine/ScriptEngine.h"

namespace {

enum MotionMode : int {
  kNone = 0,
  kVertical = 1,
  kHorizontal = 2,
  kLine = 3,
  kWave = 4,
  kZoom = 5,
  kShakeVertical = 6,
  kShakeHorizontal = 7,
  kShakeRandom = 8,
  kWobble = 9,
  kTilt = 10,
};

// The zoom crops at most this much of each edge: more would leave nothing.
constexpr int32_t kMaxZoomCrop = 299;
// Degrees per tick of the tilt.
constexpr double kTiltPerTick = 1.25;
constexpr POINT kScreenCentre{400, 300};
constexpr POINT kTopRight{799, 0};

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

void ScriptEngine::ScreenEffectDeleter::operator()(ScreenEffect* effect) const { delete effect; }

// ---- Set-ups ----

void ScriptEngine::StartMotion(int mode) {
  scrollEndRequest_ = false;
  scrollLastTick_ = -1;
  SetClock(scrollClock, 0);
  scrollMode_ = mode;
}

void ScriptEngine::cmdif_VScroll(int target, int speed) {
  // A shake only ends here through a replay; it must not leave its picture behind.
  if (scrollMode_ >= kZoom) EndPictureMotion();
  if (context_) context_->stageBGY = target;
  scrollStart_ = bgY_;
  scrollTarget_ = target;
  scrollSpeed_ = speed;
  StartMotion(kVertical);
}

void ScriptEngine::cmdif_HScroll(int target, int speed) {
  if (scrollMode_ >= kZoom) EndPictureMotion();
  if (context_) context_->stageBGX = target;
  scrollStart_ = bgX_;
  scrollTarget_ = target;
  scrollSpeed_ = speed;
  StartMotion(kHorizontal);
}

void ScriptEngine::cmdif_Scroll(int targetX, int targetY, int speed) {
  if (scrollMode_ >= kZoom) EndPictureMotion();
  if (context_) {
    context_->stageBGX = targetX;
    context_->stageBGY = targetY;
  }
  scrollStartX_ = bgX_;
  scrollStartY_ = bgY_;
  scrollTargetX_ = targetX;
  scrollTargetY_ = targetY;
  scrollSpeed_ = speed;
  StartMotion(kLine);
}

void ScriptEngine::cmdif_WScroll(int period, int speed) {
  if (scrollMode_ >= kZoom) EndPictureMotion();
  const CImage* background = currentStage_ ? currentStage_->Background() : nullptr;
  const int32_t height = background ? background->Height() : 0;
  waveAmplitude_ = background ? std::abs((height - kFrameHeight) / 2) : 0;
  wavePeriod_ = period;
  scrollSpeed_ = speed;
  scrollStartX_ = bgX_;
  scrollStartY_ = 0;
  if (context_) {
    context_->stageBGX = bgX_;
    context_->stageBGY = waveAmplitude_;
  }
  StartMotion(kWave);
}

void ScriptEngine::cmdif_EndScroll(bool now) {
  if (scrollMode_ == kNone) return;
  if (now)
    scrollEndRequest_ = true;
  else
    SetState(SEST_WAITSCROLL);
}

void ScriptEngine::cmdif_ShakeScreen(const std::string& kind, int amplitude, int duration) {
  // A scroll cut by a shake stands on its target, as the context records it.
  if (scrollMode_ != kNone) EndPictureMotion();
  int mode = kShakeRandom;
  switch (kind.empty() ? '\0' : kind[0]) {
    case 'Z': case 'z': mode = kZoom; break;
    case 'V': case 'v': mode = kShakeVertical; break;
    case 'H': case 'h': mode = kShakeHorizontal; break;
    case 'O': case 'o': mode = kWobble; break;
    case 'T': case 't': mode = kTilt; break;
    default: break;
  }
  scrollMode_ = mode;
  scrollSpeed_ = amplitude;
  // A negative duration is none, not four billion ticks.
  SetClock(waitCounter, static_cast<uint32_t>(std::max(duration, 0)));
  scrollLastTick_ = -1;
  SetClock(scrollClock, 0);
  shakeStep_ = 0;
  // At once: a bar still open or closing would be frozen into the snapshot.
  ShowMenuBar(false, true);
  if (directDraw) directDraw->Present(false, false);
  CImage* snapshot = transitionWorkImages[0];
  if (snapshot && frameImage) snapshot->Copy(frameImage);
}

// ---- The per-pass step ----

void ScriptEngine::StepPictureMotion() {
  if (scrollMode_ >= kVertical && scrollMode_ <= kWave)
    StepScroll();
  else if (scrollMode_ >= kZoom && scrollMode_ <= kTilt)
    StepShake();
  else
    scrollMode_ = kNone;
}

void ScriptEngine::DrawScrollPosition(int32_t x, int32_t y, bool wrap) {
  if (x == bgX_ && y == bgY_) return;
  bgX_ = x;
  bgY_ = y;
  if (!currentStage_) return;
  if (wrap)
    currentStage_->SetBackgroundOffsetWrap(x, y);
  else
    currentStage_->SetBackgroundOffset(x, y);
  if (layerList && screenPages) layerList->Invalidate(screenPages->PageLayer(screenPages->FrontIndex()), nullptr);
}

void ScriptEngine::StepScroll() {
  const uint32_t now = scrollClock.load();
  auto due = [&] {
    if (scrollLastTick_ >= 0 && now - static_cast<uint32_t>(scrollLastTick_) < ScrollInterval()) return false;
    scrollLastTick_ = now;
    return true;
  };
  // Scrolls to a target leave a click to the state machine while the wind flag is set.
  const bool clickCounts = clicked_ && !windFlag_;
  const int64_t moved = int64_t(now) * scrollSpeed_ / 10;
  switch (scrollMode_) {
    case kVertical:
    case kHorizontal: {
      if (!due()) return;
      const bool vertical = scrollMode_ == kVertical;
      int32_t v = Saturate(scrollStart_ + moved);
      if (IsSkipping() || scrollEndRequest_ || clickCounts) {
        v = scrollTarget_;
        clicked_ = false;
        scrollMode_ = kNone;
      }
      // The end test comes before the "unchanged" test: a scroll of speed 0
      // standing on its target would otherwise never end.
      const bool passed = scrollSpeed_ > 0 ? v >= scrollTarget_ : v <= scrollTarget_;
      if (passed) {
        if (vertical) DebugPrintf(scrollSpeed_ > 0 ? "SCROLL END(1)\n" : "SCROLL END(2)\n");
        v = scrollTarget_;
        scrollEndRequest_ = false;
        scrollMode_ = kNone;
      }
      if (vertical)
        DrawScrollPosition(bgX_, v, false);
      else
        DrawScrollPosition(v, bgY_, false);
      return;
    }
    case kLine: {
      bool finish = IsSkipping() || scrollEndRequest_ || clickCounts;
      int32_t x = scrollTargetX_, y = scrollTargetY_;
      if (finish) {
        clicked_ = false;
      } else {
        if (!due()) return;
        const int64_t dx = std::abs(int64_t(scrollTargetX_) - scrollStartX_);
        const int64_t dy = std::abs(int64_t(scrollTargetY_) - scrollStartY_);
        const int64_t sx = scrollStartX_ < scrollTargetX_ ? 1 : -1, sy = scrollStartY_ < scrollTargetY_ ? 1 : -1;
        // Nowhere to go, or a speed that never gets there: on the target at once.
        if ((dx == 0 && dy == 0) || scrollSpeed_ <= 0) {
          finish = true;
        } else if (dx > dy) {
          const double r = double(moved) / double(dx);
          finish = r >= 1.0;
          x = Saturate(scrollStartX_ + sx * moved);
          y = Saturate(scrollStartY_ + static_cast<int64_t>(double(sy * dy) * r));
        } else {
          const double r = double(moved) / double(dy);
          finish = r >= 1.0;
          y = Saturate(scrollStartY_ + sy * moved);
          x = Saturate(scrollStartX_ + static_cast<int64_t>(double(sx * dx) * r));
        }
      }
      if (finish) {
        x = scrollTargetX_;
        y = scrollTargetY_;
        scrollMode_ = kNone;
        scrollEndRequest_ = false;
      }
      DrawScrollPosition(x, y, false);
      return;
    }
    case kWave: {
      if (!due()) return;
      const CImage* background = currentStage_ ? currentStage_->Background() : nullptr;
      const int64_t width = background ? background->Width() : 0;
      // No drift without a speed or a cycle of at least a tick; no bob without a period.
      const int64_t cycle = scrollSpeed_ != 0 ? 10 * width / scrollSpeed_ : 0;
      int64_t x = scrollStartX_;
      if (cycle != 0) x += (int64_t(scrollSpeed_) * (int64_t(now) % cycle)) / 10;
      const double a = waveAmplitude_;
      const double bob =
          wavePeriod_ > 0 ? std::sin(2 * std::numbers::pi * double(int64_t(now) % wavePeriod_) / wavePeriod_) : 0.0;
      const int64_t y = scrollStartY_ + static_cast<int64_t>(a + a * bob);
      if (IsSkipping() || scrollEndRequest_ || clicked_) {
        clicked_ = false;
        scrollMode_ = kNone;
        scrollEndRequest_ = false;
      }
      DrawScrollPosition(Saturate(x), Saturate(y), true);
      return;
    }
    default:
      scrollMode_ = kNone;
  }
}

void ScriptEngine::ShiftSnapshot(int32_t dx, int32_t dy) {
  CImage* frame = frameImage;
  const CImage* snapshot = transitionWorkImages[0];
  dx = std::clamp(dx, -kFrameWidth, kFrameWidth);
  dy = std::clamp(dy, -kFrameHeight, kFrameHeight);
  const RECT source{std::max(0, -dx), std::max(0, -dy), kFrameWidth - std::max(0, dx),
                    kFrameHeight - std::max(0, dy)};
  frame->Blt(snapshot, &source, std::max(0, dx), std::max(0, dy));
  const RECT bands[4] = {
      {0, kFrameHeight + std::min(dy, 0), kFrameWidth, kFrameHeight},
      {0, 0, kFrameWidth, std::max(dy, 0)},
      {kFrameWidth + std::min(dx, 0), 0, kFrameWidth, kFrameHeight},
      {0, 0, std::max(dx, 0), kFrameHeight},
  };
  for (const RECT& band : bands)
    if (band.right > band.left && band.bottom > band.top) frame->FillRect(&band, 0, 255);
}

void ScriptEngine::EndShake() {
  const int mode = scrollMode_;
  scrollMode_ = kNone;
  // The zoom leaves a click to the state machine.
  if (mode != kZoom) clicked_ = false;
  const CImage* snapshot = transitionWorkImages[0];
  if (frameImage && Usable(snapshot)) frameImage->Copy(snapshot);
  if (directDraw) directDraw->Restore(frameImage);
  // The layers changed under the shaken frame: the next pass draws them all.
  if (layerList) layerList->Invalidate(nullptr, nullptr);
}

void ScriptEngine::StepShake() {
  const int mode = scrollMode_;
  if (IsSkipping() || waitCounter.load() == 0 || (mode != kZoom && clicked_)) {
    EndShake();
    return;
  }
  const uint32_t interval = ScrollInterval();
  if (mode == kTilt) {
    const uint32_t now = scrollClock.load();
    if (scrollLastTick_ >= 0 && now - static_cast<uint32_t>(scrollLastTick_) < interval) return;
    scrollLastTick_ = now;
  } else {
    const uint32_t now = waitCounter.load();
    if (scrollLastTick_ >= 0 && static_cast<uint32_t>(scrollLastTick_) - now < interval) return;
    scrollLastTick_ = now;
  }
  CImage* frame = frameImage;
  const CImage* snapshot = transitionWorkImages[0];
  CImage* work = transitionWorkImages[1];
  if (!Usable(frame) || !Usable(snapshot) || !work) {
    EndShake();
    return;
  }
  const int32_t a = scrollSpeed_;
  // A shift past the screen shows only black; held there it can be negated.
  const int32_t shift = std::clamp(a, -kFrameWidth, kFrameWidth);
  const bool even = shakeStep_ % 2 == 0;
  switch (mode) {
    case kZoom:
      if (shakeStep_ == 0) {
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
    case kShakeVertical:
      ShiftSnapshot(0, even ? -shift : shift);
      break;
    case kShakeHorizontal:
      ShiftSnapshot(even ? -shift : shift, 0);
      break;
    case kShakeRandom:
      switch (ProgramRand() % 8) {
        case 0: case 1: ShiftSnapshot(-shift, 0); break;
        case 2: case 3: ShiftSnapshot(shift, 0); break;
        case 4: case 5: ShiftSnapshot(0, shift); break;
        default: ShiftSnapshot(0, -shift); break;
      }
      break;
    case kWobble: {
      if (shakeStep_ == 0) work->Copy(snapshot);
      // No amplitude, no angle (and no division by it).
      const int64_t degrees = a > 0 ? ProgramRand() % (2 * int64_t(a)) - a : 0;
      frame->Rotate(snapshot, &kScreenCentre, &kScreenCentre, Radians(double(degrees)));
      work->BlendHalf(frame);
      frame->Copy(work);
      break;
    }
    case kTilt: {
      // The tilt reaches its angle and then holds it.
      if (shakeStep_ != 0) return;
      double degrees = double(scrollClock.load()) * kTiltPerTick;
      if (degrees > a) {
        degrees = a;
        shakeStep_ = 1;
      }
      frame->Rotate(snapshot, &kTopRight, &kTopRight, Radians(degrees));
      if (directDraw) directDraw->Restore(frame);
      return;
    }
    default:
      break;
  }
  ++shakeStep_;
  if (directDraw) directDraw->Restore(frame);
}

void ScriptEngine::EndPictureMotion() {
  switch (scrollMode_) {
    case kNone:
      return;
    case kVertical:
      DrawScrollPosition(bgX_, scrollTarget_, false);
      break;
    case kHorizontal:
      DrawScrollPosition(scrollTarget_, bgY_, false);
      break;
    case kLine:
      DrawScrollPosition(scrollTargetX_, scrollTargetY_, false);
      break;
    case kWave:
      break;
    default:
      EndShake();
      return;
  }
  scrollMode_ = kNone;
  scrollEndRequest_ = false;
}

// ---- The screen effect ----

void ScriptEngine::cmdif_SetEffect(const std::string& method, const std::string& file, int count, int speed) {
  auto make = [&]() -> std::unique_ptr<ScreenEffect> {
    if (method == "Rain") return std::make_unique<SERain>();
    if (method == "RainH") return std::make_unique<SERainH>();
    if (method == "Snow") return std::make_unique<SESnow>();
    if (method == "SnowH") return std::make_unique<SESnowH>();
    if (method == "Crossing") return std::make_unique<SECrossing>();
    if (method == "WScroll") {
      auto scroll = std::make_unique<SEWScroll>();
      scroll->SetPictureCache(bgCache_.get());
      scroll->SetParameters(file, count, speed);
      return scroll;
    }
    return nullptr;
  };
  const bool creates = method == "Rain" || method == "RainH" || method == "Snow" || method == "SnowH" ||
                       method == "Crossing" || method == "WScroll";
  // The same line again leaves the running effect alone; a recorded effect
  // that does not run (a replayed context) is made again.
  if (context_ && context_->effMethod == method && context_->effFilename == file && context_->effCount == count &&
      context_->effSpeed == speed && (screenEffect_ || !creates))
    return;
  if (screenEffect_) {
    if (method.empty())
      DeleteScreenEffect();
    else if (method == "fadeout")
      screenEffect_->FadeOut();
    else if (method == "end")
      effectEndPending_ = true;
  }
  if (creates) {
    // The old effect gives the layer back before the new one takes it.
    DeleteScreenEffect();
    std::unique_ptr<ScreenEffect> effect = make();
    effect->Attach(layerList, effectLayer, nullptr);
    screenEffect_.reset(effect.release());
  }
  if (context_) context_->SetEffect(creates ? method : std::string(), file, count, speed);
}

void ScriptEngine::UpdateEffect() {
  if (!screenEffect_) return;
  // With the setting off the effect stays on screen and stands still.
  if (parameters && !parameters->GetScreenEffect()) return;
  screenEffect_->Update(frameTick.load());
  if (screenEffect_->IsFinished()) DeleteScreenEffect();
}

void ScriptEngine::DeleteScreenEffect() {
  effectEndPending_ = false;
  screenEffect_.reset();
}
