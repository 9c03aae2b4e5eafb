// ".wait <ticks>": waits that many 10-ms ticks (a negative count waits none).
#pragma once
#include "story/script/Command.h"

class CommandWait : public Command {
 public:
  using Command::Command;
  void SetParameters(CommandWords params) override;
  bool Exec() override;
  std::unique_ptr<Command> Create() const override { return Make<CommandWait>(); }
  int GetTicks() const { return ticks_; }
  void SetTicks(int t) { ticks_ = t; }

 private:
  // A line without a word waits 0 ticks.
  int ticks_ = 0;
};
