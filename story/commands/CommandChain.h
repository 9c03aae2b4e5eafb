// ".chain <script>[#<label>]": ends the running script and names the next
// one in the global variable "NEXT", after saving the global store so the
// file never holds a pending chain. Exec returns false.
#pragma once
#include <string>

#include "story/script/Command.h"

class CommandChain : public Command {
 public:
  using Command::Command;
  void SetParameters(CommandWords params) override;
  bool Exec() override;
  std::unique_ptr<Command> Create() const override { return Make<CommandChain>(); }
  const std::string& GetNextScript() const { return nextScript_; }
  void SetNextScript(const std::string& s) { nextScript_ = s; }

 private:
  std::string nextScript_;
};
