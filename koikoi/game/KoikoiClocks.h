// The card game's wait and idle clocks, in 10-ms ticks that the program's
// timer (or a host's manual clock) advances. A wait only loads the wait
// counter; the state machine holds while it is above 0. Main thread only.
#pragma once
#include <cstdint>

class KoikoiClocks {
 public:
  virtual ~KoikoiClocks() = default;

  // Loads the wait counter with the milliseconds, scaled by the game speed.
  virtual void Wait(int milliseconds, int flag) = 0;
  virtual uint32_t WaitCounter() const = 0;
  virtual void ClearWaitCounter() = 0;
  // The up-counter the idle remark reads.
  virtual uint32_t IdleClock() const = 0;
  virtual void ResetIdleClock() = 0;
};
