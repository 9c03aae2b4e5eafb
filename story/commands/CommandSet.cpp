/*
 * Computes a value and writes it to a variable store. SetParameters keeps the words as text, and
 * EvaluateInto resolves the operands of an operation only when the command runs, so they have the
 * values of that moment. The store is an argument, so a derived command can write elsewhere while
 * operands are still looked up through the owner.
 */
#include "story/commands/CommandSet.h"

#include <climits>
#include <cstdint>

#include "platform/DebugOutput.h"
#include "runtime/stores/VariableStore.h"

void CommandSet::SetParameters(CommandWords p) {
  DebugPrintf("CommandSet::SetParameters() is called.\n");
  if (p.size() != 3 && p.size() != 5) {
    ReportError("CommandSet::SetParameters( param ) : ERROR : パラメータ数が正しくありません.\n");
    return;
  }
  name_ = p[0];
  // The word between, p[1], is not looked at.
  operand1_ = p[2];
  if (p.size() == 5) {
    operation_ = p[3];
    operand2_ = p[4];
  }
}

int CommandSet::Evaluate(int a, const std::string& op, int b) {
  // Unsigned arithmetic wraps, while signed overflow is undefined: INT_MAX + 1 becomes INT_MIN.
  const uint32_t ua = static_cast<uint32_t>(a), ub = static_cast<uint32_t>(b);
  if (op == "|") return a | b;
  if (op == "&") return a & b;
  if (op == "+") return static_cast<int>(ua + ub);
  if (op == "-") return static_cast<int>(ua - ub);
  if (op == "/") {
    if (b == 0) return a;
    // The quotient 2147483648 does not fit in an int, so the division itself would be undefined.
    if (a == INT_MIN && b == -1) return INT_MIN;
    return a / b;
  }
  if (op == "%") {
    if (b == 0) return a;
    // A remainder by -1 is 0 for every a; returning early avoids the undefined INT_MIN % -1.
    if (b == -1) return 0;
    return a % b;
  }
  // An unknown operator gives the first operand.
  return a;
}

void CommandSet::EvaluateInto(VariableStore* store) const {
  if (store == nullptr) return;
  // The three-word form stores its word as written, without looking it up as a variable.
  if (operation_.empty()) {
    DebugPrintf("%s = %s\n", name_.c_str(), operand1_.c_str());
    store->Insert(name_, operand1_);
    return;
  }
  // Without an owner both texts stay empty and count as 0.
  std::string t1, t2;
  if (ScriptEngineInterface* e = GetOwner()) {
    e->GetVariableValue(operand1_, t1);
    e->GetVariableValue(operand2_, t2);
  }
  const int result =
      Evaluate(ScriptEngineInterface::parseInt(t1, 0), operation_, ScriptEngineInterface::parseInt(t2, 0));
  DebugPrintf("%s = %d\n", name_.c_str(), result);
  store->SetByKey(name_, result);
}

bool CommandSet::Exec() {
  DebugPrintf("CommandSet::Exec() is called.\n");
  if (GetOwner() != nullptr) EvaluateInto(GetOwner()->GetLocalStore());
  return true;
}

std::unique_ptr<Command> CommandSet::Create() const {
  DebugPrintf("CommandSet::Create() is called.\n");
  return Make<CommandSet>();
}

void CommandSet::Dump() const {
  DebugPrintf("CommandSet::Dump() : %s = %s %s %s\n", name_.c_str(), operand1_.c_str(), operation_.c_str(),
              operand2_.c_str());
}
