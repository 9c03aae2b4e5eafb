/*
 * Passes the label's name to the pool at load time; a null pool registers nothing and still counts
 * as success.
 */
#include "story/commands/CommandLabel.h"

#include "story/script/ScriptPool.h"

void CommandLabel::SetParameters(CommandWords p) {
  if (p.empty()) {
    ReportError("CommandLabel::SetParameters( param ) : ERROR : パラメータが不足しています\n");
    return;
  }
  name_ = p[0];
}

bool CommandLabel::OnLoad(ScriptPool* pool) {
  if (pool != nullptr) pool->AddLabel(name_, -1);
  return true;
}
