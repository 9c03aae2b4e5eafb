// ".end": ends the story (the engine's end operation); words are reported.
// Exec returns false.
#pragma once
#include "story/script/Command.h"

class CommandEnd : public Command {
 public:
  using Command::Command;
  void SetParameters(CommandWords params) override;
  bool Exec() override;
  std::unique_ptr<Command> Create() const override { return Make<CommandEnd>(); }
};
