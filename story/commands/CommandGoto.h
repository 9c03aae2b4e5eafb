// ".goto <label>": moves the engine to the label; a missing label changes
// nothing. CommandIf shares the jump.
#pragma once
#include <string>

#include "story/script/Command.h"

class CommandGoto : public Command {
 public:
  using Command::Command;
  void SetParameters(CommandWords params) override;
  bool Exec() override;
  std::unique_ptr<Command> Create() const override { return Make<CommandGoto>(); }
  const std::string& GetLabel() const { return label_; }
  void SetLabel(const std::string& l) { label_ = l; }

 protected:
  // Moves the engine to the label; a missing label changes nothing.
  void JumpTo(const std::string& label) const;

 private:
  std::string label_;
};
