// The picture's motion: the four background scrolls and the six shakes of
// the whole frame, set up by the story's commands and stepped once a pass.
//
// Owns the motion's state and the background offset on screen now (where a
// scroll has got to). The context keeps where the story put the background
// (a scroll's target, what a save holds); the engine writes that.
//
// Main thread only. Reads the scroll clock and the wait counter
// (runtime/base/Clocks.h); a shake draws into the frame from the first work
// picture (runtime/display/InitGraphics.h). The stage is passed in, a view.
// A click is the engine's: a step or an end says when it used it up.
//
// Script values reach these as they are written: speeds, periods and
// amplitudes of 0, negative or huge never divide by zero, overflow or read
// outside a picture; a scroll that cannot move finishes or stands still.
#pragma once
#include <cstdint>
#include <string>

#include "story/engine/MotionMode.h"

class Stage;

class PictureMotion {
 public:
  // Nothing moves (a new story); the offset is left where it is.
  void Reset() { mode_ = MotionMode::kNone; }
  MotionMode Mode() const { return mode_; }
  bool IsMoving() const { return mode_ != MotionMode::kNone; }
  // A shake runs: the story stands still this pass.
  bool HoldsTheStory() const { return IsShake(mode_); }
  int32_t BackgroundX() const { return bgX_; }
  int32_t BackgroundY() const { return bgY_; }
  // A new stage's offset; the stage draws it itself.
  void PlaceBackground(int32_t x, int32_t y) {
    bgX_ = x;
    bgY_ = y;
  }

  // Scrolls from where the background stands now.
  void StartVScroll(int target, int speed);
  void StartHScroll(int target, int speed);
  void StartLineScroll(int targetX, int targetY, int speed);
  // The wave bobs over the background's extra height, half of it each way.
  void StartWave(int period, int speed, const Stage* stage);
  int32_t WaveAmplitude() const { return waveAmplitude_; }
  // The next step puts a scroll on its target (or stops a wave).
  void RequestEnd() { endRequest_ = true; }
  bool EndRequested() const { return endRequest_; }
  // A shake by kind ('Z' zoom, 'V', 'H', 'O' wobble, 'T' tilt, else random),
  // for duration ticks of the wait counter (none when negative).
  void StartShake(const std::string& kind, int amplitude, int duration);
  // The frame as it is now becomes the still picture a shake moves.
  void TakeSnapshot();

  // One pass. True when the click (or a skip) was used up: the engine clears it.
  [[nodiscard]] bool Step(Stage* stage, bool skipping, bool clicked, bool windFlag);
  // Ends a running scroll or shake at once: a scroll stands on its target, a
  // shake puts the still picture back and has the whole screen drawn anew.
  // True when the click was used up.
  [[nodiscard]] bool End(Stage* stage);

 private:
  void Start(MotionMode mode);
  bool StepScroll(Stage* stage, bool skipping, bool clicked, bool windFlag);
  bool StepShake(bool skipping, bool clicked);
  // Shows a scroll's new background offset when it moved.
  void DrawScrollPosition(Stage* stage, int32_t x, int32_t y, bool wrap);
  bool EndShake();
  // Copies the still picture into the frame moved by (dx, dy); the band left
  // uncovered is black.
  static void ShiftSnapshot(int32_t dx, int32_t dy);

  MotionMode mode_ = MotionMode::kNone;
  bool endRequest_ = false;
  int32_t bgX_ = 0, bgY_ = 0;
  int32_t scrollStart_ = 0, scrollTarget_ = 0;
  int32_t scrollStartX_ = 0, scrollStartY_ = 0, scrollTargetX_ = 0, scrollTargetY_ = 0;
  int32_t scrollSpeed_ = 0;
  int32_t waveAmplitude_ = 0, wavePeriod_ = 0;
  int32_t shakeStep_ = 0;
  int64_t lastTick_ = -1;
};
