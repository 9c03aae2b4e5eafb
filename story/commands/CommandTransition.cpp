/*
 * Parses a method, a mask name and a parameter and passes them to the owner's mask call.
 */
#include "story/commands/CommandTransition.h"

void CommandTransition::SetParameters(CommandWords p) {
  // Words after the third are ignored; a shorter line leaves the fields as they were.
  if (p.size() < 3) {
    ReportError("CommandTransition::SetParameters( param ) : ERROR : パラメータが不足しています.\n");
    return;
  }
  method_ = ScriptEngineInterface::parseInt(p[0], 0);
  ruleFilename_ = p[1];
  param_ = ScriptEngineInterface::parseInt(p[2], 0);
}

bool CommandTransition::Exec() {
  if (GetOwner() != nullptr) GetOwner()->cmdif_SetMask(method_, ruleFilename_, param_);
  return true;
}
