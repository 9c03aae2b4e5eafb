// Stand-ins the card-game view tests share: the program's generator held at
// 0, a scene that runs until it is replaced, a settings overlay open until
// told to finish.
#pragma once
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
