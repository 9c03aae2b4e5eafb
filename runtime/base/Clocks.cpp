/*
 * Defines the counters and the recursive lock that guards their updates. The lock keeps the
 * holder's token and a depth: a thread that already holds it only raises the depth, and the mutex
 * is released when the depth is back at 0, so every successful lock needs an unlock on the same
 * thread.
 */
#include "runtime/base/Clocks.h"

Clock frameTick{0};
Clock scrollClock{0};
Clock scriptTimer{0};
Clock balloonClocks[4]{};
Clock autoTimer{0};
Clock transitionClock{0};
Clock menuBarClock{0};
Clock overlayClock{0};
Clock waitCounter{0};
Clock typingCounter{0};
Clock idleCounter{0};
Clock koikoiIdleClock{0};
Clock koikoiWaitCounter{0};

ProgramLock programLock;

namespace {
// Each thread's identity for the lock: the address of a per-thread byte.
const void* ThisThreadToken() {
  static thread_local char token;
  return &token;
}
}  // namespace

void ProgramLock::lock() {
  const void* self = ThisThreadToken();
  // Relaxed order is enough: a thread's token is stored only by that thread, so a match means it
  // already holds the mutex.
  if (owner_.load(std::memory_order_relaxed) == self) {
    ++depth_;
    return;
  }
  mutex_.lock();
  owner_.store(self, std::memory_order_relaxed);
  depth_ = 1;
}

bool ProgramLock::try_lock() {
  const void* self = ThisThreadToken();
  if (owner_.load(std::memory_order_relaxed) == self) {
    ++depth_;
    return true;
  }
  if (!mutex_.try_lock()) return false;
  owner_.store(self, std::memory_order_relaxed);
  depth_ = 1;
  return true;
}

void ProgramLock::unlock() {
  if (--depth_ == 0) {
    // Cleared while the mutex is still held; done later, it could erase the next holder's token.
    owner_.store(nullptr, std::memory_order_relaxed);
    mutex_.unlock();
  }
}

void SetClock(Clock& counter, uint32_t value) {
  std::lock_guard<ProgramLock> hold(programLock);
  counter.store(value, std::memory_order_relaxed);
}
