// What moves the picture now: nothing, one of four background scrolls (the
// script runs on meanwhile), or one of six shakes of the whole frame (the
// story stands still until it ends). The numbers are fixed: scripts and
// tests name them.
#pragma once
#include <cstdint>

enum class MotionMode : uint8_t {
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

// The background slides under the layers; the story goes on.
constexpr bool IsScroll(MotionMode m) {
  return m == MotionMode::kVertical || m == MotionMode::kHorizontal || m == MotionMode::kLine ||
         m == MotionMode::kWave;
}

// The whole frame is drawn from a still picture; the story waits for the end.
constexpr bool IsShake(MotionMode m) {
  return m == MotionMode::kZoom || m == MotionMode::kShakeVertical || m == MotionMode::kShakeHorizontal ||
         m == MotionMode::kShakeRandom || m == MotionMode::kWobble || m == MotionMode::kTilt;
}
