// ".if <operand> <operator> <operand> <label>": jumps to the label when the
// comparison holds. An operand that begins with a digit is a number, any
// other a variable name (story store, then global store, else 0); "==" also
// holds for equal texts. Exactly four words, else it never jumps.
#pragma once
#include <string>

#include "story/commands/CommandGoto.h"

class CommandIf : public CommandGoto {
 public:
  using CommandGoto::CommandGoto;
  void SetParameters(CommandWords params) override;
  bool Exec() override;
  std::unique_ptr<Command> Create() const override { return Make<CommandIf>(); }
  // Whether the comparison holds now.
  bool Holds() const;
  const std::string& GetJumpLabel() const { return jumpLabel_; }

 private:
  std::string leftOperand_, op_, rightOperand_, jumpLabel_;
};
