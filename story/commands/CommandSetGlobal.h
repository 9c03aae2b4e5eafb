// ".setGlobal": ".set" into the global store, which outlives the story.
#pragma once
#include "story/commands/CommandSet.h"

class CommandSetGlobal : public CommandSet {
 public:
  using CommandSet::CommandSet;
  bool Exec() override;
  std::unique_ptr<Command> Create() const override;
  void Dump() const override;
};
