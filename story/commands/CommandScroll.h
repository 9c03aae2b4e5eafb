// ".scroll <x> <y> <speed>": scrolls the background to a point (0, 0) at a
// speed (10).
#pragma once
#include "story/script/Command.h"

class CommandScroll : public Command {
 public:
  using Command::Command;
  void SetParameters(CommandWords params) override;
  bool Exec() override;
  std::unique_ptr<Command> Create() const override { return Make<CommandScroll>(); }
  int GetX() const { return x_; }
  int GetY() const { return y_; }
  int GetSpeed() const { return speed_; }

 private:
  int x_ = 0, y_ = 0, speed_ = 10;
};
