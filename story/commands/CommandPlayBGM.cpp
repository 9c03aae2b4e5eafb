/*
 * Parses a music file and two fades and passes them to the owner.
 */
#include "story/commands/CommandPlayBGM.h"

void CommandPlayBGM::SetParameters(CommandWords p) {
  if (p.empty()) {
    ReportError("CommandPlayBGM::SetParameters( param ) : ERROR : パラメータ数が正しくありません.\n");
    return;
  }
  filename_ = p[0];
  // With two words, the second being 5, fadeIn is 5 and fadeOut 1. A line without words leaves
  // both at 0.
  fadeIn_ = p.size() >= 2 ? ScriptEngineInterface::parseInt(p[1], 2) : 1;
  fadeOut_ = p.size() >= 3 ? ScriptEngineInterface::parseInt(p[2], 2) : 1;
}

bool CommandPlayBGM::Exec() {
  if (GetOwner() != nullptr) GetOwner()->cmdif_PlayBGM(filename_, fadeIn_, fadeOut_);
  return true;
}
