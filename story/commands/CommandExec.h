// ".exec <function> <words...>": a request to the hosting scene (the card
// game); the words after the function form its argument, joined by blanks.
#pragma once
#include <string>

#include "story/script/Command.h"

class CommandExec : public Command {
 public:
  using Command::Command;
  void SetParameters(CommandWords params) override;
  bool Exec() override;
  std::unique_ptr<Command> Create() const override;
  void Dump() const override;
  const std::string& GetFunction() const { return execFunc_; }
  const std::string& GetArgument() const { return execParam_; }

 private:
  std::string execFunc_, execParam_;
};
