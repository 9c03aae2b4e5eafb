// ".set" and ".setGlobal" (a value, or one integer operation, into the story
// or the global store) and ".deleteVar" (a name out of both stores).
//
// Arithmetic is defined for every input: "+" and "-" wrap at 32 bits, a
// division or remainder by 0 gives the first operand, INT_MIN / -1 gives
// INT_MIN and INT_MIN % -1 gives 0.
#pragma once
#include <string>
#include <vector>

#include "story/script/Command.h"

class VariableStore;

class CommandSet : public Command {
 public:
  explicit CommandSet(ScriptEngineInterface* owner);
  ~CommandSet() override;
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

class CommandSetGlobal : public CommandSet {
 public:
  explicit CommandSetGlobal(ScriptEngineInterface* owner);
  ~CommandSetGlobal() override;
  bool Exec() override;
  std::unique_ptr<Command> Create() const override;
  void Dump() const override;
};

class CommandDeleteVar : public Command {
 public:
  using Command::Command;
  void SetParameters(CommandWords params) override;
  bool Exec() override;
  std::unique_ptr<Command> Create() const override { return Make<CommandDeleteVar>(); }
  const std::string& GetName() const { return name_; }
  void SetName(const std::string& n) { name_ = n; }

 private:
  std::string name_;
};
