// Two sides of a pair timed in turns inside one repetition: ours for a turn
// of about kTurnSeconds, then the peer for one, over and over, each turn
// timed on its own. A moment of the machine that slows one side (another
// guest on the host, a neighbour filling the shared cache) then falls on
// both sides' turns alike, so a repetition's ratio is not moved by it the
// way two repetitions minutes apart are. Each side runs its own work on the
// same fixture, so its turn starts from the other's cache state: a turn
// runs hundreds of steps, and the first one's cold misses are a small part.
//
// The repetition's time is both sides' turns; the counters "ours_us" and
// "peer_us" are each side's time per step (or per unit of steps) and
// "ratio" the first over the second, one value per repetition
// (scripts/bench-table.py reads them).
// One thread; a step is any callable, run on the caller's thread.
#pragma once
#include <benchmark/benchmark.h>

#include <time.h>

#include <algorithm>
#include <cstdint>
#include <type_traits>

namespace bench_turns {

// Long enough that a turn holds many steps of a pass of microseconds, and
// short next to the machine's slow moments, which last tenths of a second.
inline constexpr double kTurnSeconds = 0.004;

inline double MonotonicSeconds() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// Seconds that n calls of step take. A step that returns a double returns
// the seconds of its own that are not the work (a fixture's renewal, timed
// by the step with MonotonicSeconds), and they are left out.
template <class Step>
double TimeSteps(Step& step, int64_t n) {
  double untimed = 0;
  const double start = MonotonicSeconds();
  for (int64_t i = 0; i < n; ++i) {
    if constexpr (std::is_same_v<decltype(step()), double>) {
      untimed += step();
    } else {
      step();
    }
  }
  return MonotonicSeconds() - start - untimed;
}

// How many steps make a turn: one step timed, then the count it gives
// (a step as long as a turn or longer is a turn of one).
template <class Step>
int64_t StepsPerTurn(Step& step) {
  if (TimeSteps(step, 1) >= kTurnSeconds) return 1;  // the first step also warms the side's caches
  const double once = std::max(TimeSteps(step, 1), 1e-9);
  const int64_t guess = std::max<int64_t>(1, int64_t(kTurnSeconds / once));
  const double measured = std::max(TimeSteps(step, guess), 1e-9);
  return std::max<int64_t>(1, int64_t(double(guess) * kTurnSeconds / measured));
}

// Register the benchmark with ->UseManualTime(). stepsPerUnit: how many
// steps make the unit the counters give (one step by default; the steps
// of a whole archive read, where a step is one entry).
template <class Ours, class Peer>
void RunInTurns(benchmark::State& state, Ours ours, Peer peer, double stepsPerUnit = 1) {
  const int64_t oursSteps = StepsPerTurn(ours), peerSteps = StepsPerTurn(peer);
  double oursSeconds = 0, peerSeconds = 0;
  int64_t turns = 0;
  for (auto _ : state) {
    const double o = TimeSteps(ours, oursSteps);
    const double p = TimeSteps(peer, peerSteps);
    oursSeconds += o;
    peerSeconds += p;
    ++turns;
    state.SetIterationTime(o + p);
  }
  if (turns == 0) return;
  const double oursStep = oursSeconds / double(turns * oursSteps);
  const double peerStep = peerSeconds / double(turns * peerSteps);
  state.counters["ours_us"] = oursStep * stepsPerUnit * 1e6;
  state.counters["peer_us"] = peerStep * stepsPerUnit * 1e6;
  state.counters["ratio"] = oursStep / peerStep;
}

}  // namespace bench_turns
