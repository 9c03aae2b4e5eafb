// ".endScroll <now>": ends a running scroll, at once when the word is true.
#pragma once
#include "story/script/Command.h"

class CommandEndScroll : public Command {
 public:
  using Command::Command;
  void SetParameters(CommandWords params) override;
  bool Exec() override;
  std::unique_ptr<Command> Create() const override { return Make<CommandEndScroll>(); }
  bool GetImmediate() const { return immediate_; }

 private:
  bool immediate_ = false;
};
