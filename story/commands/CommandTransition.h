// ".transition <method> <mask> <parameter>": how the next stage change
// blends; at least three words.
#pragma once
#include <string>

#include "story/script/Command.h"

class CommandTransition : public Command {
 public:
  using Command::Command;
  void SetParameters(CommandWords params) override;
  bool Exec() override;
  std::unique_ptr<Command> Create() const override { return Make<CommandTransition>(); }
  int GetMethod() const { return method_; }
  const std::string& GetRule() const { return rule_; }
  int GetParam() const { return param_; }

 private:
  int method_ = 0;
  std::string rule_;
  int param_ = 0;
};
