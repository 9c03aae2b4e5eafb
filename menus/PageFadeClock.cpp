/*
 * Turns the running scroll clock into ticks since the last call; Restart only sets a flag, and the
 * next Advance resets the clock.
 */
#include "menus/PageFadeClock.h"

#include <algorithm>
#include <cstdlib>

#include "runtime/base/Clocks.h"

int PageFadeClock::Advance() {
  if (restart_) {
    restart_ = false;
    SetClock(scrollClock, 1);
    // With the clock at 1 and last_ at 0, the first call after a restart reports at least one
    // tick.
    last_ = 0;
  }
  const uint32_t now = scrollClock.load();
  if (now == last_) return 0;
  const int64_t d = std::llabs(int64_t(now) - int64_t(last_));
  last_ = now;
  return int(std::min<int64_t>(d, 255));
}
