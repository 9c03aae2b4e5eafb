/*
 * Lets threads sleep until one of several flags is set, all guarded by one process-wide mutex and
 * signalled through one condition variable. Setting an event wakes all sleepers; each looks at its
 * own events under the lock, and the first to find one set clears it and returns, while the rest
 * sleep on.
 */
#include "platform/Event.h"

#include <condition_variable>
#include <mutex>
#include <thread>

namespace platform {
namespace {
// One lock and one condition for all events: waits span several events, and
// the number of waiting threads is small.
std::mutex& Lock() {
  // Never freed, so threads still waiting while static objects are destroyed find it alive.
  static std::mutex* lock = new std::mutex;
  return *lock;
}
std::condition_variable& Changed() {
  static std::condition_variable* changed = new std::condition_variable;
  return *changed;
}
}  // namespace

Event::~Event() = default;

void Event::Set() {
  {
    std::lock_guard<std::mutex> guard(Lock());
    set_ = true;
  }
  Changed().notify_all();
}

void Event::Reset() {
  std::lock_guard<std::mutex> guard(Lock());
  set_ = false;
}

bool Event::IsSet() const {
  std::lock_guard<std::mutex> guard(Lock());
  return set_;
}

bool Event::HasWaiter() const {
  std::lock_guard<std::mutex> guard(Lock());
  return waiters_ > 0;
}

bool Event::Wait(uint32_t timeoutMilliseconds) {
  Event* self = this;
  return WaitForAny(&self, 1, timeoutMilliseconds) == 0;
}

int WaitForAny(Event* const* events, int count, uint32_t timeoutMilliseconds) {
  if (!events || count <= 0) return -1;
  // A fixed deadline, so wake-ups for other events do not lengthen the wait.
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMilliseconds);
  std::unique_lock<std::mutex> lock(Lock());
  auto take = [&]() -> int {
    for (int i = 0; i < count; ++i) {
      if (events[i] && events[i]->set_) {
        events[i]->set_ = false;
        return i;
      }
    }
    return -1;
  };
  int taken = take();
  if (taken >= 0 || timeoutMilliseconds == 0) return taken;
  for (int i = 0; i < count; ++i)
    if (events[i]) ++events[i]->waiters_;
  Changed().notify_all();
  for (;;) {
    if (timeoutMilliseconds == kWaitForever) {
      Changed().wait(lock);
    } else if (Changed().wait_until(lock, deadline) == std::cv_status::timeout) {
      // Looks once more, so a Set that came in together with the time-out is not lost.
      taken = take();
      break;
    }
    taken = take();
    if (taken >= 0) break;
  }
  for (int i = 0; i < count; ++i)
    if (events[i]) --events[i]->waiters_;
  Changed().notify_all();
  return taken;
}

}  // namespace platform
