// ".setTimer <ticks>": starts the script timer (0).
#pragma once
#include "story/script/Command.h"

// A line without words is not reported as an error; it runs with 0.
class CommandSetTimer : public Command {
 public:
  using Command::Command;
  void SetParameters(CommandWords params) override;
  bool Exec() override;
  std::unique_ptr<Command> Create() const override { return Make<CommandSetTimer>(); }
  int GetValue() const { return value_; }
  void SetValue(int v) { value_ = v; }

 private:
  // Signed here, but Exec passes it on as an unsigned 32-bit count.
  int value_ = 0;
};
