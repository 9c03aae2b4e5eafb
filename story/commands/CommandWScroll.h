// ".wscroll <cycle> <step>": the wrapping scroll; both words are required,
// a short line runs with 800 and 10.
#pragma once
#include "story/script/Command.h"

class CommandWScroll : public Command {
 public:
  using Command::Command;
  void SetParameters(CommandWords params) override;
  bool Exec() override;
  std::unique_ptr<Command> Create() const override { return Make<CommandWScroll>(); }
  int GetCycle() const { return cycle_; }
  int GetStep() const { return step_; }

 private:
  int cycle_ = 800, step_ = 10;
};
