/*
 * Parses six numbers, three for the background and then three for the stands, and passes them to
 * the engine in that order.
 */
#include "story/commands/CommandHSV.h"

#include "platform/DebugOutput.h"

void CommandHSV::SetParameters(CommandWords p) {
  DebugPrintf("CommandHSV::SetParameters() is called.\n");
  // Checked before anything is written, so a wrong count leaves all six values as they were.
  if (p.size() != 6) {
    ReportError("CommandHSV::SetParameters( param ) : ERROR : パラメータ数が正しくありません.\n");
    return;
  }
  int v[6];
  // Parsed into a local array first, with 0 as the fallback for each word, so that SetValues
  // replaces the whole set at once.
  for (size_t i = 0; i < 6; ++i) v[i] = ScriptEngineInterface::parseInt(p[i], 0);
  SetValues(v[0], v[1], v[2], v[3], v[4], v[5]);
}

void CommandHSV::SetValues(int bgH, int bgS, int bgV, int stH, int stS, int stV) {
  bgH_ = bgH;
  bgS_ = bgS;
  bgV_ = bgV;
  stH_ = stH;
  stS_ = stS;
  stV_ = stV;
}

bool CommandHSV::Exec() {
  DebugPrintf("CommandHSV::Exec() is called.\n");
  if (GetOwner() != nullptr)
    GetOwner()->cmdif_SetHSV(bgH_, bgS_, bgV_, stH_, stS_, stV_);
  return true;
}

std::unique_ptr<Command> CommandHSV::Create() const {
  DebugPrintf("CommandHSV::Create() is called.\n");
  return Make<CommandHSV>();
}

void CommandHSV::Dump() const {
  DebugPrintf("CommandHSV::Dump() is called.\n");
  DebugPrintf("\tbg:(%d, %d, %d), st:(%d, %d, %d)\n", bgH_, bgS_, bgV_, stH_, stS_, stV_);
}
