// The periodic timer that advances the clocks (runtime/base/Clocks.h): a thread that
// wakes every period on the monotonic clock and hands the milliseconds that
// really passed to the callback, so a late wake-up loses no time.
#pragma once
#include <condition_variable>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <thread>

class CMultimediaTimer {
 public:
  // The periods the timer can run at, in milliseconds.
  struct PeriodRange {
    uint32_t minimum = 1;
    uint32_t maximum = 1000000;
  };

  // Starts the timer with the unit (milliseconds per tick). Without runThread
  // nothing ticks by itself: tests call OnTimer or Advance.
  explicit CMultimediaTimer(uint32_t unit, bool runThread = true);
  CMultimediaTimer(uint32_t unit, bool runThread, PeriodRange range);
  ~CMultimediaTimer();
  CMultimediaTimer(const CMultimediaTimer&) = delete;
  CMultimediaTimer& operator=(const CMultimediaTimer&) = delete;

  // Resets the counters and starts ticking; false when the period cannot be set.
  bool Start(uint32_t unit);
  void Stop();
  // Sets scriptTimer under programLock.
  void SetCounter(uint32_t value);

  // The periodic callback: one period has passed.
  void OnTimer();
  // The callback's work for any number of milliseconds.
  void Advance(uint32_t milliseconds);
  // Milliseconds, rounded up, until the thread's next wake-up advances the
  // clocks: 0 to the period; the period when no thread runs. Read on the
  // thread that starts and stops the timer.
  uint32_t MillisecondsToNextTick() const;

  // Ticks since the timer started.
  uint32_t GetTotal() const { return total_.load(std::memory_order_relaxed); }
  uint32_t GetPeriod() const { return period_; }
  bool IsRunning() const { return running_; }

 private:
  // start: the moment Start ran, on the steady clock in its own units.
  void ThreadMain(int64_t start);

  uint32_t unit_ = 10;
  uint32_t accumulated_ = 0;
  uint32_t period_ = 0;
  std::atomic<uint32_t> total_{0};
  bool running_ = false;
  bool runThread_;
  PeriodRange range_;

  // The thread's next wake-up on the steady clock, in its own units.
  std::atomic<int64_t> nextTick_{0};

  std::thread thread_;
  std::mutex wakeMutex_;
  std::condition_variable wake_;
  bool stopRequested_ = false;
};

// The program's timer; created with the program objects, null before.
extern CMultimediaTimer* multimediaTimer;
