// One snow flake: a 16.16 fixed-point position that falls (or blows to the
// right) at its own speed and drifts a little sideways, and the top-left
// corners of its picture now and at the last move.
#pragma once
#include <cstdint>

struct SnowFlake {
  // A falling flake: anywhere on the screen, or along the top edge.
  void Spawn(bool atTop);
  // A flake blowing to the right: anywhere, or along the left edge.
  void SpawnSideways(bool atLeft);
  // Moves by dt ticks; false when the flake is not alive or did not move.
  bool Move(int32_t dt);

  bool alive = false;
  int32_t x = 0, y = 0;
  int32_t prevX = 0, prevY = 0;
  // 0 small, 1 middle, 2 large.
  int32_t size = 0;
  int64_t fx = 0, fy = 0;
  // Drift towards +1 when true.
  bool direction = false;
  bool sideways = false;
  int32_t speedX = 0, speedY = 0;

  // Speeds below these pick the small and the middle picture.
  static constexpr int32_t kSmallBelow = 20480, kMiddleBelow = 40960;
};
