/*
 * Runs one balloon as a small state machine that moves by elapsed clock ticks, not by frames. The
 * constructor loads the picture, makes a blank frame of the same size and puts a layer showing
 * that frame in the display list. Update turns the ticks since its last step into scale steps, and
 * Redraw stretches the picture into the frame at the new scale. Close only requests the shrinking,
 * which the next Update begins. loaded_ is set last in the constructor, so a failed load turns
 * Update, Close and the destructor into near no-ops.
 */
#include "koikoi/view/speechBaloon.h"

#include "platform/DebugOutput.h"
#include "runtime/display/Layer.h"
#include "runtime/display/LayerList.h"
#include "runtime/image/CImage.h"

speechBaloon::speechBaloon(int32_t x, int32_t y, const std::string& pictureName, int clockIndex, bool timed)
    : x_(x), y_(y), timed_(timed) {
  clock_ = clockIndex >= 0 && clockIndex < kClockCount ? &balloonClocks[clockIndex] : &koikoiIdleClock;
  auto picture = std::make_unique<CImage>();
  if (!picture->Load(kArchive, pictureName, true) || picture->BitsPerPixel() != 32) {
    DebugPrintf("speechBaloon::speechBaloon() : %s cannot be loaded\n", pictureName.c_str());
    return;
  }
  picture_ = std::move(picture);
  name_ = pictureName;
  frame_ = std::make_unique<CImage>(picture_->Width(), picture_->Height(), 32);
  frame_->Clear();
  layer_ = std::make_unique<Layer>();
  layer_->SetUp(frame_.get(), {.priority = koikoi_priority::kBalloon, .at = POINT{x_, y_}, .shown = true, .blend = true});
  layer_->alpha = kOpacity;
  if (layerList) layerList->Add(layer_.get());
  SetClock(*clock_, 0);
  // A negative lastTick_ means no step has been taken yet, so the next Update takes exactly one
  // step at once instead of waiting three ticks.
  lastTick_ = -1;
  state_ = State::kCreated;
  loaded_ = true;
}

speechBaloon::~speechBaloon() {
  if (!loaded_) return;
  // The list was given a raw pointer, so the layer has to leave it before the members are
  // destroyed.
  if (layerList) layerList->Remove(layer_.get());
  if (state_ != State::kClosed) DebugPrintf("speechBaloon::~speechBaloon() : deleted message %s\n", name_.c_str());
}

void speechBaloon::Close() {
  if (!loaded_ || state_ == State::kClosing || state_ == State::kClosed) return;
  state_ = State::kCloseRequested;
  SetClock(*clock_, 0);
  lastTick_ = -1;
  // A balloon closed while still growing jumps to full size, and its first closing step then draws
  // it at 0.5.
  scale_ = 1.0;
}

bool speechBaloon::Update() {
  if (!loaded_) return true;
  const uint32_t now = clock_->load(std::memory_order_relaxed);
  uint32_t left = kStepTicks;
  if (lastTick_ >= 0) {
    // Unsigned subtraction keeps the difference right even when the 32-bit counter wraps.
    left = now - static_cast<uint32_t>(lastTick_);
    if (left < kStepTicks) return false;
  }
  bool redraw = false, clear = false, changed = false;
  // One step per 3 ticks, and never past a change of state in one call.
  while (left >= kStepTicks && !changed) {
    left -= kStepTicks;
    // kCreated falls through to kOpening, which counts as a change, so the first call takes a
    // single step.
    const State before = state_;
    switch (state_) {
      case State::kCreated:
        state_ = State::kOpening;
        [[fallthrough]];
      case State::kOpening:
        scale_ *= kGrowth;
        if (scale_ >= 1.0) {
          scale_ = 1.0;
          hold_ = kHoldSteps;
          state_ = State::kOpen;
        }
        redraw = true;
        break;
      case State::kOpen:
        if (!timed_) {
          // Nothing changes until Close: the steps pass at once.
          left %= kStepTicks;
        } else if (--hold_ < 1) {
          // hold_ counts down from 30, so the 30th step ends the stay; the shrinking itself starts
          // with the step after.
          state_ = State::kClosing;
        }
        break;
      case State::kCloseRequested:
        state_ = State::kClosing;
        [[fallthrough]];
      case State::kClosing:
        scale_ *= kShrink;
        if (scale_ < kSmallest) {
          scale_ = kSmallest;
          state_ = State::kClosed;
        }
        redraw = true;
        clear = true;
        break;
      case State::kClosed:
        left %= kStepTicks;
        break;
    }
    changed = state_ != before;
  }
  if (redraw) Redraw(clear);
  // Unspent ticks are carried over: with the last step at 6 and now at 14, two steps leave 2 ticks
  // and lastTick_ becomes 12. Ticks left by a change of state are kept the same way.
  lastTick_ = static_cast<uint32_t>(now - left);
  return state_ == State::kClosed;
}

void speechBaloon::Redraw(bool clear) {
  // A shrinking picture no longer covers its previous outline, so the old one must be wiped; a
  // growing one covers it.
  if (clear) frame_->Clear();
  // Out of the right edge, centred in height.
  const int32_t w = picture_->Width(), h = picture_->Height();
  const int32_t width = static_cast<int32_t>(w * scale_), height = static_cast<int32_t>(h * scale_);
  const int32_t top = (h - height) / 2;
  // For a 200x100 picture at scale 0.5 this is {100, 25, 200, 75}: the right edge stays fixed
  // while the left edge moves.
  const RECT area{w - width, top, w, top + height};
  frame_->StretchToRect(picture_.get(), &area);
  if (layerList) layerList->Invalidate(layer_.get(), nullptr);
}
