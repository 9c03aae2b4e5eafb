#include "story/commands/CommandHSV.h"

#include "platform/DebugOutput.h"

CommandHSV::CommandHSV(ScriptEngineInterface* owner) : Command(owner) {
  DebugPrintf("CommandHSV::CommandHSV() is called.\n");
}
CommandHSV::~CommandHSV() { DebugPrintf("CommandHSV::~CommandHSV() is called.\n"); }

void CommandHSV::SetParameters(CommandWords p) {
  DebugPrintf("CommandHSV::SetParameters() is called.\n");
  if (p.size() != 6) {
    ReportError("CommandHSV::SetParameters( param ) : ERROR : パラメータ数が正しくありません.\n");
    return;
  }
  for (size_t i = 0; i < 6; ++i) values_[i] = ScriptEngineInterface::parseInt(p[i], 0);
}

bool CommandHSV::Exec() {
  DebugPrintf("CommandHSV::Exec() is called.\n");
  if (GetOwner() != nullptr)
    GetOwner()->cmdif_SetHSV(values_[0], values_[1], values_[2], values_[3], values_[4], values_[5]);
  return true;
}

std::unique_ptr<Command> CommandHSV::Create() const {
  DebugPrintf("CommandHSV::Create() is called.\n");
  return Make<CommandHSV>();
}

void CommandHSV::Dump() const {
  DebugPrintf("CommandHSV::Dump() is called.\n");
  DebugPrintf("\tbg:(%d, %d, %d), st:(%d, %d, %d)\n", values_[0], values_[1], values_[2], values_[3], values_[4],
              values_[5]);
}
