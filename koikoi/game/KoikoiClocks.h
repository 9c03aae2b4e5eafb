// The card game's wait and idle clocks, in 10-ms ticks that the program's
// timer (or a host's manual clock) advances. A wait only loads the wait
// counter; the state machine holds while it is above 0. Main thread only.
#pragma once
#include <cstdint>

#include "runtime/stores/KoikoiGameSpeed.h"

class KoikoiClocks {
 public:
  virtual ~KoikoiClocks() = default;

  // Ticks a wait of ms loads: ms/10 rounded up, then a quarter or a half of
  // it (rounded down) at the quarter and half speeds.
  static constexpr uint32_t WaitTicks(int milliseconds, KoikoiGameSpeed speed) {
    const uint32_t ticks = milliseconds > 0 ? (static_cast<uint32_t>(milliseconds) + 9) / 10 : 0;
    if (speed == KoikoiGameSpeed::kQuarter) return ticks / 4;
    if (speed == KoikoiGameSpeed::kHalf) return ticks / 2;
    return ticks;
  }

  // Loads the wait counter with the milliseconds, scaled by the game speed.
  virtual void Wait(int milliseconds, int flag) = 0;
  virtual uint32_t WaitCounter() const = 0;
  virtual void ClearWaitCounter() = 0;
  // The up-counter the idle remark reads.
  virtual uint32_t IdleClock() const = 0;
  virtual void ResetIdleClock() = 0;
};
