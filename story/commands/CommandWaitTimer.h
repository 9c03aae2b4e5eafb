// ".waitTimer <ticks>": waits until the script timer reaches the count (0).
#pragma once
#include "story/script/Command.h"

class CommandWaitTimer : public Command {
 public:
  using Command::Command;
  void SetParameters(CommandWords params) override;
  bool Exec() override;
  std::unique_ptr<Command> Create() const override { return Make<CommandWaitTimer>(); }
  int GetValue() const { return value_; }
  void SetValue(int v) { value_ = v; }

 private:
  int value_ = 0;
};
