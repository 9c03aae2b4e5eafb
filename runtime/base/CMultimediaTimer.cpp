/*
 * Turns elapsed real time into counter ticks. Start zeroes the counters and launches a thread that
 * sleeps until its next deadline, measures the milliseconds gone by and passes them to Advance,
 * which moves both groups of counters under programLock. Remainders are carried twice: fractions
 * of a millisecond in the thread, fractions of a unit in accumulated_. Stop joins the thread, so
 * it must be called neither on that thread nor while holding programLock, which the thread may be
 * waiting for.
 */
#include "runtime/base/CMultimediaTimer.h"

#include "platform/DebugOutput.h"
#include "runtime/base/Clocks.h"

CMultimediaTimer* multimediaTimer = nullptr;

namespace {
Clock* const upCounters[] = {&frameTick,        &scrollClock,      &scriptTimer,      &balloonClocks[0],
                             &balloonClocks[1], &balloonClocks[2], &balloonClocks[3], &menuBarClock,
                             &overlayClock,     &autoTimer,        &transitionClock,  &koikoiIdleClock};
// Advance stops these at 0, while the group above wraps like any 32-bit unsigned value.
Clock* const downCounters[] = {&waitCounter, &typingCounter, &idleCounter, &koikoiWaitCounter};
}  // namespace

CMultimediaTimer::CMultimediaTimer(uint32_t unit, bool runThread)
    : CMultimediaTimer(unit, runThread, PeriodRange{}) {}

CMultimediaTimer::CMultimediaTimer(uint32_t unit, bool runThread, PeriodRange range)
    : runThread_(runThread), range_(range) {
  running_ = false;
  Start(unit);
  DebugPrintf("CMultimediaTimer::CMultimediaTimer : initialized.\n");
}

CMultimediaTimer::~CMultimediaTimer() {
  Stop();
  DebugPrintf("CMultimediaTimer::~CMultimediaTimer is called.\n");
}

bool CMultimediaTimer::Start(uint32_t unit) {
  // The old thread is joined before programLock is taken; joining it with the lock held could wait
  // forever on an Advance that needs the lock.
  Stop();
  {
    std::lock_guard<ProgramLock> hold(programLock);
    // Advance divides by the unit, so 0 becomes 1.
    unit_ = unit == 0 ? 1 : unit;
    accumulated_ = 0;
    total_.store(0, std::memory_order_relaxed);
    // frameTick alone keeps its value across a restart.
    for (Clock* c : upCounters)
      if (c != &frameTick) c->store(0, std::memory_order_relaxed);
    for (Clock* c : downCounters) c->store(0, std::memory_order_relaxed);
  }
  period_ = 0;
  if (range_.minimum == 0 || range_.minimum > range_.maximum) {
    DebugPrintf("CMultimediaTimer::CMultimediaTimer : timeGetDevCaps() failed.\n");
    return false;
  }
  // Clamping changes only how often the thread wakes, not the length of a tick: with unit 10 and a
  // minimum of 16, a 16 ms wake-up gives one tick and carries 6 ms.
  period_ = unit_ < range_.minimum ? range_.minimum : (unit_ > range_.maximum ? range_.maximum : unit_);
  if (!runThread_) return true;
  stopRequested_ = false;
  // The first wake-up is known before the thread runs.
  const auto start = std::chrono::steady_clock::now();
  nextTick_.store((start + std::chrono::milliseconds(period_)).time_since_epoch().count());
  try {
    thread_ = std::thread(&CMultimediaTimer::ThreadMain, this, start.time_since_epoch().count());
  } catch (const std::system_error&) {
    DebugPrintf("CMultimediaTimer::CMultimediaTimer : timeSetEvent() failed.\n");
    return false;
  }
  running_ = true;
  return true;
}

void CMultimediaTimer::Stop() {
  if (!running_) return;
  {
    std::lock_guard<std::mutex> hold(wakeMutex_);
    // Set under the mutex so that the change cannot fall between the thread's check of the flag
    // and its going to sleep, where the notification would be lost.
    stopRequested_ = true;
  }
  wake_.notify_all();
  if (thread_.joinable()) thread_.join();
  running_ = false;
}

void CMultimediaTimer::SetCounter(uint32_t value) { SetClock(scriptTimer, value); }

void CMultimediaTimer::OnTimer() { Advance(period_); }

void CMultimediaTimer::Advance(uint32_t milliseconds) {
  accumulated_ += milliseconds;
  if (accumulated_ < unit_) return;
  // With unit 10, 7 ms carried over and 25 ms new make 32: three ticks now, and 2 ms stay for the
  // next call.
  const uint32_t n = accumulated_ / unit_;
  {
    std::lock_guard<ProgramLock> hold(programLock);
    // Load and store are separate steps here; programLock is what keeps a SetClock from landing
    // between them and being overwritten.
    total_.store(total_.load(std::memory_order_relaxed) + n, std::memory_order_relaxed);
    for (Clock* c : upCounters) c->store(c->load(std::memory_order_relaxed) + n, std::memory_order_relaxed);
    for (Clock* c : downCounters) {
      const uint32_t v = c->load(std::memory_order_relaxed);
      // Three ticks taken from a counter at 2 give 0; a plain subtraction would wrap to a huge
      // value.
      c->store(n > v ? 0 : v - n, std::memory_order_relaxed);
    }
  }
  accumulated_ %= unit_;
}

uint32_t CMultimediaTimer::MillisecondsToNextTick() const {
  if (!running_) return period_;
  using clock = std::chrono::steady_clock;
  const auto left = clock::duration(nextTick_.load()) - clock::now().time_since_epoch();
  if (left.count() <= 0) return 0;
  // Adding a millisecond less one clock step before the truncation rounds up: 3.2 ms becomes 4,
  // while exactly 3 stays 3.
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(left + std::chrono::milliseconds(1) -
                                                                         clock::duration(1));
  return ms.count() > period_ ? period_ : static_cast<uint32_t>(ms.count());
}

// <chrono> itself is not included: its unit names do not compile to Shift-JIS;
// <thread> brings the clocks and durations.
void CMultimediaTimer::ThreadMain(int64_t start) {
  using clock = std::chrono::steady_clock;
  const auto period = std::chrono::milliseconds(period_);
  auto last = clock::time_point(clock::duration(start));
  auto next = last + period;
  std::unique_lock<std::mutex> lock(wakeMutex_);
  while (!stopRequested_) {
    // The predicate sends spurious wake-ups back to sleep; the result is true only for a requested
    // stop, and false means the deadline has come.
    if (wake_.wait_until(lock, next, [this] { return stopRequested_; })) break;
    const auto now = clock::now();
    const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(now - last);
    // Only whole milliseconds are handed on; the rest stays in 'last'.
    last += elapsed;
    // Counted from the previous deadline, not from the wake-up, so small delays do not add up.
    next += period;
    if (next <= now) next = now + period;  // fell far behind: no burst of wake-ups
    // Advance may wait for programLock; with wakeMutex_ released meanwhile, Stop can still set its
    // flag.
    lock.unlock();
    Advance(static_cast<uint32_t>(elapsed.count()));
    // Told after the clocks moved, so that a reader waiting for the tick finds it done.
    nextTick_.store(next.time_since_epoch().count());
    lock.lock();
  }
}
