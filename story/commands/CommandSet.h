// ".set <name> = <value> [<op> <value>]": a text, or one integer operation,
// into the story store. Exactly three or five words.
//
// Arithmetic is defined for every input: "+" and "-" wrap at 32 bits, a
// division or remainder by 0 gives the first operand, INT_MIN / -1 gives
// INT_MIN and INT_MIN % -1 gives 0. Operands are variable names or numbers;
// numbers saturate at 32 bits.
#pragma once
#include <string>

#include "story/script/Command.h"

class VariableStore;

class CommandSet : public Command {
 public:
  using Command::Command;
  void SetParameters(CommandWords params) override;
  bool Exec() override;
  std::unique_ptr<Command> Create() const override;
  void Dump() const override;

  // The result of "a op b" as the command computes it.
  static int Evaluate(int a, const std::string& op, int b);

 protected:
  void EvaluateInto(VariableStore* store) const;
  std::string name_, operand1_, operation_, operand2_;
};
