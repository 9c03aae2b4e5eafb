/*
 * Parses the first word into a flag, with false as the fallback, and hands it to the engine;
 * without words the flag keeps its value.
 */
#include "story/commands/CommandEndScroll.h"

void CommandEndScroll::SetParameters(CommandWords p) {
  if (p.empty()) {
    ReportError("CommandEndScroll::SetParameters( param ) : ERROR : パラメータが不足しています.\n");
    return;
  }
  immediate_ = ScriptEngineInterface::parseBool(p[0], false);
}

bool CommandEndScroll::Exec() {
  if (GetOwner() != nullptr) GetOwner()->cmdif_EndScroll(immediate_);
  return true;
}
