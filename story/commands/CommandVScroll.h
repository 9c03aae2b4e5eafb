// ".vscroll <target> <speed>": scrolls the background vertically to a
// target (0) at a speed (10); the motion is the engine's per-pass step.
#pragma once
#include "story/script/Command.h"

// ".vscroll" (vertical) and ".hscroll" (horizontal): target (0), speed (10).
class CommandVScroll : public Command {
 public:
  using Command::Command;
  void SetParameters(CommandWords params) override;
  bool Exec() override;
  std::unique_ptr<Command> Create() const override { return Make<CommandVScroll>(); }
  int GetTarget() const { return target_; }
  int GetSpeed() const { return speed_; }

 protected:
  int target_ = 0;
  int speed_ = 10;
};
