/*
 * Passes the end request to the owner; surplus words are reported but do not prevent it.
 */
#include "story/commands/CommandEnd.h"

void CommandEnd::SetParameters(CommandWords p) {
  if (!p.empty()) ReportError("CommandEnd::SetParameters( param ) : ERROR : パラメータが指定されました.\n");
}

bool CommandEnd::Exec() {
  if (GetOwner() != nullptr) GetOwner()->cmdif_End();
  return false;
}
