// ".playSE2": ".playSE" on the second effect channel.
#pragma once
#include "story/commands/CommandPlaySE.h"

class CommandPlaySE2 : public CommandPlaySE {
 public:
  explicit CommandPlaySE2(ScriptEngineInterface* owner) : CommandPlaySE(owner, true) {}
  std::unique_ptr<Command> Create() const override;
};
