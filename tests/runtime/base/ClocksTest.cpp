/*
 * Checks the global counters driven by CMultimediaTimer, which move one step per 10 ms: some count
 * down and rest at zero, others count up. Most tests create the timer without its thread and drive
 * it by hand, through Advance with a number of milliseconds or OnTimer for one period, so their
 * results are exact. The later ones start the real thread and compare it with the steady clock,
 * within limits. The counters outlive each timer, so tests set the ones they need, and measure
 * frameTick by difference because Start does not reset it.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/DebugOutput.h"
#include "runtime/base/CMultimediaTimer.h"
#include "runtime/base/Clocks.h"

namespace {

TEST(Clocks, DownCounterStopsAtZeroAndNeverWraps) {
  CMultimediaTimer timer(10, false);
  SetClock(waitCounter, 5);
  SetClock(typingCounter, 12);
  timer.Advance(30);  // three ticks
  EXPECT_EQ(waitCounter, 2u);
  EXPECT_EQ(typingCounter, 9u);
  // waitCounter has 2 left and stays at 0 after seven ticks; these counters are unsigned, so going
  // on would give a huge value. typingCounter goes from 9 to 2.
  timer.Advance(70);  // seven ticks: more than is left
  EXPECT_EQ(waitCounter, 0u);
  EXPECT_EQ(typingCounter, 2u);
  timer.OnTimer();
  timer.OnTimer();
  timer.OnTimer();
  EXPECT_EQ(waitCounter, 0u);
  EXPECT_EQ(typingCounter, 0u);
}

TEST(Clocks, UpCountersAdvanceTogetherAndResetIndependently) {
  CMultimediaTimer timer(10, false);
  const uint32_t frameBefore = frameTick;
  SetClock(scrollClock, 0);
  // Only scrollClock is set by hand, so the 300 expected of the other clocks relies on them being
  // at zero once the timer is built.
  for (int i = 0; i < 300; ++i) timer.OnTimer();  // three seconds
  EXPECT_EQ(scrollClock, 300u);
  Clock* all[] = {&scriptTimer,      &balloonClocks[0], &balloonClocks[1], &balloonClocks[2],
                  &balloonClocks[3], &autoTimer,        &transitionClock,  &menuBarClock,
                  &overlayClock};
  for (Clock* c : all) EXPECT_EQ(*c, 300u);
  EXPECT_EQ(frameTick - frameBefore, 300u);
  EXPECT_EQ(timer.GetTotal(), 300u);
  // SetCounter reaches scriptTimer, which goes to 7 + 1 = 8, while autoTimer carries on to 301.
  timer.SetCounter(7);
  timer.OnTimer();
  EXPECT_EQ(scriptTimer, 8u);
  EXPECT_EQ(autoTimer, 301u);
}

TEST(Clocks, IdleCounterReachesZeroAfterThreeSeconds) {
  CMultimediaTimer timer(10, false);
  SetClock(idleCounter, 300);
  // Stopping one tick short proves that the counter does not reach zero early.
  for (int i = 0; i < 299; ++i) timer.OnTimer();
  EXPECT_EQ(idleCounter, 1u);
  timer.OnTimer();
  EXPECT_EQ(idleCounter, 0u);
}

TEST(Clocks, CoarseSystemPeriodKeepsTenMillisecondTime) {
  // The last argument gives the shortest and longest period the system offers, so the requested 10
  // ms is raised to 15.
  CMultimediaTimer timer(10, false, {15, 1000});
  EXPECT_EQ(timer.GetPeriod(), 15u);
  std::vector<uint32_t> steps;
  for (int i = 0; i < 6; ++i) {
    const uint32_t before = frameTick;
    timer.OnTimer();
    steps.push_back(frameTick - before);
  }
  // The remainder is carried over: 15 ms gives one tick with 5 ms left, then 5 + 15 = 20 ms gives
  // two. Six calls make 90 ms, or nine ticks.
  EXPECT_EQ(steps, (std::vector<uint32_t>{1, 2, 1, 2, 1, 2}));
  EXPECT_EQ(timer.GetTotal(), 9u);  // 90 ms in 10 ms ticks
}

TEST(Clocks, StartResetsCountersButNotFrameTick) {
  CMultimediaTimer timer(10, false);
  for (int i = 0; i < 5; ++i) timer.OnTimer();
  // A non-zero value, so that the zero after Start can only come from the reset.
  SetClock(waitCounter, 40);
  const uint32_t frame = frameTick;
  ASSERT_TRUE(timer.Start(10));
  EXPECT_EQ(scrollClock, 0u);
  EXPECT_EQ(waitCounter, 0u);
  EXPECT_EQ(timer.GetTotal(), 0u);
  EXPECT_EQ(frameTick, frame);
}

TEST(Clocks, RefusedTimerMovesNoCounterAndLogs) {
  std::vector<std::string> lines;
  debug_output::SetSink([&](const std::string& line) { lines.push_back(line); });
  {
    // A range of {0, 0} stands for a failed query of the system's timer. The inner block makes the
    // destructor run while the sink is still in place, which supplies the third message.
    CMultimediaTimer timer(10, true, {0, 0});
    EXPECT_FALSE(timer.IsRunning());
    SetClock(waitCounter, 5);
    // Three periods, long enough for a running timer to have moved the counter.
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    EXPECT_EQ(waitCounter, 5u);
  }
  debug_output::SetSink(nullptr);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], "CMultimediaTimer::CMultimediaTimer : timeGetDevCaps() failed.\n");
  EXPECT_EQ(lines[1], "CMultimediaTimer::CMultimediaTimer : initialized.\n");
  EXPECT_EQ(lines[2], "CMultimediaTimer::~CMultimediaTimer is called.\n");
}

// The real thread: its ticks follow the monotonic clock, never run ahead of it,
// and it stops when asked.
TEST(Clocks, TimerThreadFollowsTheMonotonicClock) {
  using clock = std::chrono::steady_clock;
  auto timer = std::make_unique<CMultimediaTimer>(10);
  ASSERT_TRUE(timer->IsRunning());
  const auto start = clock::now();
  const uint32_t startTick = frameTick;
  // The ten-second limit lets the test fail instead of hanging if the thread does not tick.
  while (frameTick - startTick < 30 && clock::now() - start < std::chrono::seconds(10))
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(clock::now() - start).count();
  const uint32_t ticks = frameTick - startTick;
  EXPECT_GE(ticks, 30u);
  // One extra period is allowed because the first tick may end a period that began before start
  // was taken.
  EXPECT_LE(ticks * 10, static_cast<uint32_t>(elapsed) + 10);
  timer->Stop();
  EXPECT_FALSE(timer->IsRunning());
  const uint32_t stopped = frameTick;
  std::this_thread::sleep_for(std::chrono::milliseconds(40));
  EXPECT_EQ(frameTick, stopped);
}

// The main loop rests until the thread's next tick: the time to it counts
// down through the period and starts again once the clocks have moved.
TEST(Clocks, TheTimeToTheNextTickRunsThroughThePeriodAndAgainAfterATick) {
  using clock = std::chrono::steady_clock;
  CMultimediaTimer still(200, false);
  EXPECT_EQ(still.MillisecondsToNextTick(), 200u);  // no thread: a whole period
  auto timer = std::make_unique<CMultimediaTimer>(200);
  ASSERT_TRUE(timer->IsRunning());
  const uint32_t first = timer->MillisecondsToNextTick();
  EXPECT_LE(first, 200u);
  // Just after the start, or just after a tick, most of the period must remain; half of it is left
  // as room for slow scheduling.
  EXPECT_GT(first, 100u);
  const uint32_t startTick = frameTick;
  const auto start = clock::now();
  while (frameTick == startTick && clock::now() - start < std::chrono::seconds(10))
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  ASSERT_NE(frameTick.load(), startTick);
  const uint32_t after = timer->MillisecondsToNextTick();
  EXPECT_LE(after, 200u);
  EXPECT_GT(after, 100u);
}

TEST(Clocks, ProgramLockIsRecursiveAndExcludesOtherThreads) {
  programLock.lock();
  programLock.lock();
  bool otherGot = true;
  // try_lock is used because a blocking lock would leave join waiting for a lock that this thread
  // holds. otherGot starts as true, so false must come from the attempt.
  std::thread other([&] { otherGot = programLock.try_lock(); if (otherGot) programLock.unlock(); });
  other.join();
  EXPECT_FALSE(otherGot);
  // Two locks need two unlocks before another thread can get in.
  programLock.unlock();
  programLock.unlock();
  std::thread again([&] { otherGot = programLock.try_lock(); if (otherGot) programLock.unlock(); });
  again.join();
  EXPECT_TRUE(otherGot);
}

}  // namespace
