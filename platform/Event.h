// Auto-reset events: Set wakes one wait and the event clears itself when the
// wait takes it. WaitForAny looks at several events at once, lowest index first,
// so a stop event placed first wins over the others.
#pragma once
#include <cstdint>

namespace platform {

class Event {
 public:
  Event() = default;
  ~Event();
  Event(const Event&) = delete;
  Event& operator=(const Event&) = delete;

  void Set();
  void Reset();
  // True while the event is set and nobody has taken it yet.
  bool IsSet() const;
  // True while some thread sleeps in a wait that includes this event.
  bool HasWaiter() const;
  // Waits for this event alone; false on time-out.
  bool Wait(uint32_t timeoutMilliseconds);

 private:
  friend int WaitForAny(Event* const* events, int count, uint32_t timeoutMilliseconds);
  bool set_ = false;
  int waiters_ = 0;
};

inline constexpr uint32_t kWaitForever = 0xFFFFFFFFu;

// Returns the index of the event taken (lowest set index), or -1 on time-out
// or when no event was given.
int WaitForAny(Event* const* events, int count, uint32_t timeoutMilliseconds);

}  // namespace platform
