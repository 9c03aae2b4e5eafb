/*
 * Compares two operands and, if the test holds, uses the jump inherited from CommandGoto.
 * Variables are looked up when Holds runs, so the result follows their current values.
 */
#include "story/commands/CommandIf.h"

void CommandIf::SetParameters(CommandWords p) {
  // On a new command op_ then stays empty, matches no operator, and Holds returns false.
  if (p.size() != 4) {
    ReportError("CommandIf::SetParameters( param ) : ERROR : パラメータ数が正しくありません.\n");
    return;
  }
  leftOperand_ = p[0];
  op_ = p[1];
  rightOperand_ = p[2];
  jumpLabel_ = p[3];
}

bool CommandIf::Holds() const {
  ScriptEngineInterface* e = GetOwner();
  auto resolve = [e](const std::string& word) {
    std::string text;
    // Only the first character decides, so "-5" is looked up as a variable name.
    if (!word.empty() && word[0] >= '0' && word[0] <= '9')
      text = word;
    else if (e != nullptr)
      e->GetVariableValue(word, text);
    return text;
  };
  const std::string l = resolve(leftOperand_), r = resolve(rightOperand_);
  const int a = ScriptEngineInterface::parseInt(l, 0), b = ScriptEngineInterface::parseInt(r, 0);
  if (op_ == "!=") return a != b;
  if (op_ == "==") return a == b || l == r;
  if (op_ == ">") return a > b;
  if (op_ == "<") return a < b;
  if (op_ == ">=") return a >= b;
  if (op_ == "<=") return a <= b;
  // An unknown operator never holds.
  return false;
}

bool CommandIf::Exec() {
  if (Holds()) JumpTo(jumpLabel_);
  return true;
}
