// ".deleteVar <name>": removes the name from both stores.
#pragma once
#include <string>

#include "story/script/Command.h"

class CommandDeleteVar : public Command {
 public:
  using Command::Command;
  void SetParameters(CommandWords params) override;
  bool Exec() override;
  std::unique_ptr<Command> Create() const override { return Make<CommandDeleteVar>(); }
  const std::string& GetName() const { return name_; }
  void SetName(const std::string& n) { name_ = n; }

 private:
  // The key Exec removes, set by the first word or by SetName; SetParameters leaves it unchanged
  // when it gets no words.
  std::string name_;
};
