// Stand-ins the card-game view tests share: the program's generator held at
// 0, a scene that runs until it is replaced, a settings overlay open until
// told to finish.
#pragma once
#include <utility>
#include <vector>

#include "runtime/base/RandomGenerator.h"
#include "runtime/scene/Scene.h"
#include "runtime/scene/SystemMenu.h"

namespace koikoi_view_test {

// Every draw of the program's generator is 0 while it stands in: variant 0
// of each line, blink pauses at their base length.
class ZeroRandom final : public RandomSource {
 public:
  ZeroRandom() : previous_(ReplaceProgramRandom(this)) {}
  ~ZeroRandom() override { ReplaceProgramRandom(previous_); }
  ZeroRandom(const ZeroRandom&) = delete;
  ZeroRandom& operator=(const ZeroRandom&) = delete;
  void Seed(uint32_t) override {}
  int Next() override { return 0; }

 private:
  RandomSource* previous_;
};

// The program's generator giving a list of values in turn, then the last
// one for ever, while it stands in (a game made meanwhile keeps drawing from
// it; Restart gives it new values).
class SequenceRandom final : public RandomSource {
 public:
  explicit SequenceRandom(std::vector<int> values) : values_(std::move(values)), previous_(ReplaceProgramRandom(this)) {}
  ~SequenceRandom() override { ReplaceProgramRandom(previous_); }
  SequenceRandom(const SequenceRandom&) = delete;
  SequenceRandom& operator=(const SequenceRandom&) = delete;
  void Seed(uint32_t) override {}
  int Next() override {
    const int v = values_[next_];
    if (next_ + 1 < values_.size()) ++next_;
    return v;
  }
  // Gives these values from now on.
  void Restart(std::vector<int> values) {
    values_ = std::move(values);
    next_ = 0;
  }

 private:
  std::vector<int> values_;
  size_t next_ = 0;
  RandomSource* previous_;
};

// Stands for the story scene or a menu: it runs until it is replaced.
class StandInScene : public Scene {
 public:
  bool Exec() override { return true; }
};

// Stands for the card-game settings overlay: open until finished is set.
class StandInOverlay : public SystemMenu {
 public:
  bool OnMouseAction(int, int, int, bool) override { return true; }
  bool OnCancel() override { return true; }
  bool OnKey(int, LPARAM) override { return true; }
  void Update() override {}
  bool IsFinished() override { return finished; }
  bool finished = false;
};

}  // namespace koikoi_view_test
