// ".screen <bg> <st>": as ".overlay", for the screen blend.
#pragma once
#include "story/commands/CommandOverlay.h"

class CommandScreen : public CommandOverlay {
 public:
  using CommandOverlay::CommandOverlay;
  bool Exec() override;
  std::unique_ptr<Command> Create() const override { return Make<CommandScreen>(); }

 protected:
  const char* Name() const override { return "CommandScreen"; }
};
