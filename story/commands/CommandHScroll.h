// ".hscroll <target> <speed>": as ".vscroll", horizontally.
#pragma once
#include "story/commands/CommandVScroll.h"

class CommandHScroll : public CommandVScroll {
 public:
  using CommandVScroll::CommandVScroll;
  bool Exec() override;
  std::unique_ptr<Command> Create() const override { return Make<CommandHScroll>(); }
};
