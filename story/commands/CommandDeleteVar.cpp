/*
 * Takes a name from the script line and removes that key from the global store, then the local
 * one.
 */
#include "story/commands/CommandDeleteVar.h"

#include "runtime/stores/VariableStore.h"

void CommandDeleteVar::SetParameters(CommandWords p) {
  if (p.empty()) {
    ReportError("CommandDeleteVar::SetParameters( param ) : ERROR : パラメータが不足しています\n");
    return;
  }
  name_ = p[0];
}

bool CommandDeleteVar::Exec() {
  if (ScriptEngineInterface* e = GetOwner()) {
    // Each store is checked separately, so a missing one does not spare the other.
    if (VariableStore* g = e->GetGlobalStore()) g->RemoveKey(name_);
    if (VariableStore* l = e->GetLocalStore()) l->RemoveKey(name_);
  }
  return true;
}
