/*
 * Places a flake and moves it in fixed point, keeping the fraction between moves. The main speed
 * picks the picture size, so larger flakes are faster, and the drift on the other axis keeps its
 * direction until the flake is placed again.
 */
#include "story/effects/SnowFlake.h"

#include "runtime/base/RandomGenerator.h"

namespace {

int32_t SizeFor(int32_t speed) {
  return speed < SnowFlake::kSmallBelow ? 0 : speed < SnowFlake::kMiddleBelow ? 1 : 2;
}

// Whole pixels of a 16.16 value, cut toward zero on both sides.
int32_t Pixels(int64_t fixed) { return static_cast<int32_t>(fixed < 0 ? -(-fixed >> 16) : fixed >> 16); }

}  // namespace

void SnowFlake::Spawn(bool atTop) {
  const int32_t x0 = ProgramRand() % 900;
  const int32_t y0 = atTop ? 0 : ProgramRand() % 660;
  fx = int64_t(x0) << 16;
  fy = int64_t(y0) << 16;
  x = prevX = x0 - 50;
  y = prevY = y0 - 50;
  speedX = ProgramRand() % 8192;
  direction = ProgramRand() > 16383;
  // In 16.16 units per tick, so 16384 is a quarter of a pixel; the drift stays below an eighth.
  speedY = 2 * ProgramRand() + 16384;
  sideways = false;
  size = SizeFor(speedY);
  alive = true;
}

void SnowFlake::SpawnSideways(bool atLeft) {
  const int32_t x0 = atLeft ? 0 : ProgramRand() % 900;
  const int32_t y0 = ProgramRand() % 660;
  fx = int64_t(x0) << 16;
  fy = int64_t(y0) << 16;
  x = prevX = x0 - 50;
  y = prevY = y0 - 50;
  speedY = ProgramRand() % 8192;
  direction = ProgramRand() > 16383;
  speedX = 2 * ProgramRand() + 16384;
  sideways = true;
  size = SizeFor(speedX);
  alive = true;
}

bool SnowFlake::Move(int32_t dt) {
  if (!alive) return false;
  const int64_t drift = (sideways ? int64_t(speedY) : int64_t(speedX)) * dt * (direction ? 1 : -1);
  if (sideways) {
    fy += drift;
    fx += int64_t(speedX) * dt;
  } else {
    fx += drift;
    fy += int64_t(speedY) * dt;
  }
  const int32_t nx = Pixels(fx) - 50, ny = Pixels(fy) - 30;
  // fx and fy have advanced even so: at 16384 a tick, four single-tick moves add up to one pixel.
  if (nx == x && ny == y) return false;
  prevX = x;
  prevY = y;
  x = nx;
  y = ny;
  // Drifting off along the other axis does not end a flake.
  if ((!sideways && y >= 600) || (sideways && x >= 800)) alive = false;
  return true;
}
