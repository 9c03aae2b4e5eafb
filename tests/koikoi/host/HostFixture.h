// Helpers for the headless-match tests: match set-ups, running to a moment,
// and a generator whose next value can be forced.
#pragma once
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "koikoi/host/KoikoiHeadlessMatch.h"
#include "runtime/base/RandomGenerator.h"

inline KoikoiHeadlessMatch::Setup PlayerAgainst(int level, int months, uint32_t seed, bool waitsAtOnce = true) {
  KoikoiHeadlessMatch::Setup setup;
  setup.seed = seed;
  setup.months = months;
  setup.levels[1] = level;
  setup.host.waitsAtOnce = waitsAtOnce;
  return setup;
}

inline KoikoiHeadlessMatch::Setup ComputersOnly(int level0, int level1, int months, uint32_t seed) {
  KoikoiHeadlessMatch::Setup setup = PlayerAgainst(level1, months, seed);
  setup.levels[0] = level0;
  setup.computerSeat0 = true;
  return setup;
}

// Frames until done() holds or the match ends, the manual clock advanced by
// ticksPerFrame after each; true when done() held.
inline bool RunUntil(KoikoiHeadlessMatch& match, const std::function<bool()>& done, uint32_t ticksPerFrame = 0,
                     int maxFrames = 200000) {
  for (int i = 0; i < maxFrames; ++i) {
    if (done()) return true;
    if (!match.Frame()) return done();
    match.Host().Advance(ticksPerFrame);
  }
  return false;
}

inline int CountPrefix(const std::vector<std::string>& lines, const std::string& prefix) {
  return static_cast<int>(std::count_if(lines.begin(), lines.end(), [&](const std::string& line) {
    return line.compare(0, prefix.size(), prefix) == 0;
  }));
}

// The program generator's sequence, with values that a test can force and a
// count of the draws.
class ForcingRandom : public RandomSource {
 public:
  void Seed(uint32_t seed) override { inner_.Seed(seed); }
  int Next() override {
    ++draws;
    if (!forced.empty()) {
      int value = forced.front();
      forced.erase(forced.begin());
      return value;
    }
    return inner_.Next();
  }
  std::vector<int> forced;
  int draws = 0;

 private:
  RandomGenerator inner_;
};
