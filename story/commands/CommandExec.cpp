/*
 * Splits the script words into a function name and one argument string, then hands both to the
 * owner; each step except the accessors leaves a debug trace.
 */
#include "story/commands/CommandExec.h"

#include "platform/DebugOutput.h"

void CommandExec::SetParameters(CommandWords p) {
  DebugPrintf("CommandExec::SetParameters() is called.\n");
  if (p.empty()) {
    ReportError("CommandExec::SetParameters( param ) : ERROR : パラメータが不足しています\n");
    return;
  }
  execFunc_ = p[0];
  // Without this, a second call would append to the earlier argument.
  execParam_.clear();
  for (size_t i = 1; i < p.size(); ++i) {
    // The words "f", "a" and "b" give the function "f" and the argument "a b", with no leading
    // blank.
    if (i > 1) execParam_ += ' ';
    execParam_ += p[i];
  }
}

bool CommandExec::Exec() {
  DebugPrintf("CommandExec::Exec() is called.\n");
  if (GetOwner() != nullptr) GetOwner()->cmdif_Exec(execFunc_, execParam_);
  return true;
}

std::unique_ptr<Command> CommandExec::Create() const {
  DebugPrintf("CommandExec::Create() is called.\n");
  return Make<CommandExec>();
}

void CommandExec::Dump() const {
  DebugPrintf("CommandExec::Dump() : execFunc=<%s>, execParam=<%s>\n", execFunc_.c_str(), execParam_.c_str());
}
