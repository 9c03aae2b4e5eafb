// ".label <name>": registers the name at this command's position while the
// script loads (OnLoad); a later label of the same name wins.
#pragma once
#include <string>

#include "story/script/Command.h"

class CommandLabel : public Command {
 public:
  using Command::Command;
  void SetParameters(CommandWords params) override;
  std::unique_ptr<Command> Create() const override { return Make<CommandLabel>(); }
  bool OnLoad(ScriptPool* pool) override;
  const std::string& GetName() const { return name_; }
  void SetName(const std::string& n) { name_ = n; }

 private:
  std::string name_;
};
