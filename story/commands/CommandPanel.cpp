/*
 * Parses the panel mode and fade and passes them to the owner.
 */
#include "story/commands/CommandPanel.h"

void CommandPanel::SetParameters(CommandWords p) {
  if (p.empty()) {
    ReportError("CommandPanel::SetParameters( param ) : ERROR : パラメータが不足しています\n");
    return;
  }
  mode_ = ScriptEngineInterface::parseInt(p[0], 0);
  // An absent second word gives -1, but one that cannot be read gives 0.
  param_ = p.size() >= 2 ? ScriptEngineInterface::parseInt(p[1], 0) : -1;
}

bool CommandPanel::Exec() {
  if (GetOwner() != nullptr) GetOwner()->cmdif_SetPanel(GetMode(), param_, false);
  return true;
}
