/*
 * Runs the inherited assignment against the owner's global store instead of the local one. Only
 * the target differs: parsing, operand lookup and arithmetic are those of CommandSet.
 */
#include "story/commands/CommandSetGlobal.h"

#include "platform/DebugOutput.h"

bool CommandSetGlobal::Exec() {
  DebugPrintf("CommandSetGlobal::Exec() is called. var=%s\n", name_.c_str());
  if (GetOwner() != nullptr) EvaluateInto(GetOwner()->GetGlobalStore());
  return true;
}

std::unique_ptr<Command> CommandSetGlobal::Create() const {
  DebugPrintf("CommandSetGlobal::Create() is called.\n");
  return Make<CommandSetGlobal>();
}

void CommandSetGlobal::Dump() const {
  DebugPrintf("CommandSetGlobal::Dump() : %s = %s %s %s\n", name_.c_str(), operand1_.c_str(), operation_.c_str(),
              operand2_.c_str());
}
