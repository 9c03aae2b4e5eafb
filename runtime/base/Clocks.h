// The program's clocks: global counters in ticks of 10 ms, advanced by the
// multimedia timer's thread. Up-counters grow; down-counters count to 0.
//
// Reading a counter is a plain load from any thread. Every write from outside
// the timer callback goes through SetClock (or CMultimediaTimer::SetCounter),
// which takes programLock so a reset is never lost against the callback.
#pragma once
#include <atomic>
#include <cstdint>
#include <mutex>

using Clock = std::atomic<uint32_t>;

// Up-counters.
extern Clock frameTick;
extern Clock scrollClock;
extern Clock scriptTimer;
extern Clock balloonClocks[4];
extern Clock autoTimer;
extern Clock transitionClock;
extern Clock menuBarClock;
extern Clock overlayClock;
// The card game's idle clock: the time since the player last chose a card.
extern Clock koikoiIdleClock;
// The overlays' fade clock under the name they know it by.
inline Clock& SystemMenuClock = overlayClock;
// Down-counters.
extern Clock waitCounter;
extern Clock typingCounter;
extern Clock idleCounter;
// The card game's wait: its state machine holds while it is above 0.
extern Clock koikoiWaitCounter;

// The program-wide lock: recursive, like a critical section, and usable from
// before any object is constructed (constant-initialised).
class ProgramLock {
 public:
  constexpr ProgramLock() = default;
  ProgramLock(const ProgramLock&) = delete;
  ProgramLock& operator=(const ProgramLock&) = delete;
  void lock();
  bool try_lock();
  void unlock();

 private:
  std::mutex mutex_;
  std::atomic<const void*> owner_{nullptr};
  uint32_t depth_ = 0;
};
extern ProgramLock programLock;

// Sets a counter under programLock.
void SetClock(Clock& counter, uint32_t value);
