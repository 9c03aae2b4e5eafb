// ".transition <method> <mask> <parameter>": how the next stage change
// blends; at least three words.
#pragma once
#include <string>

#include "story/script/Command.h"

// A line that is too short still runs, with method 0, no mask name and parameter 0. The setters
// can change the values between parsing and Exec.
class CommandTransition : public Command {
 public:
  using Command::Command;
  void SetParameters(CommandWords params) override;
  bool Exec() override;
  std::unique_ptr<Command> Create() const override { return Make<CommandTransition>(); }
  int GetMethod() const { return method_; }
  void SetMethod(int method) { method_ = method; }
  const std::string& GetRuleFilename() const { return ruleFilename_; }
  void SetRuleFilename(const std::string& name) { ruleFilename_ = name; }
  int GetParam() const { return param_; }
  void SetParam(int param) { param_ = param; }

 private:
  // An unreadable word also gives 0, so 0 does not show whether a method was given.
  int method_ = 0;
  std::string ruleFilename_;
  int param_ = 0;
};
