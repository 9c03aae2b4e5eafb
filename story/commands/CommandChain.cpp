#include "story/commands/CommandChain.h"

#include "runtime/stores/VariableStore.h"

void CommandChain::SetParameters(CommandWords p) {
  if (p.empty()) {
    ReportError("CommandChain::SetParameters( param ) : ERROR : パラメータが不足しています.\n");
    return;
  }
  nextScript_ = p[0];
}

bool CommandChain::Exec() {
  ScriptEngineInterface* e = GetOwner();
  if (e == nullptr) return false;
  e->cmdif_Chain();
  // Saved before "NEXT" goes in, so the file never holds a pending chain.
  if (VariableStore* global = e->GetGlobalStore()) {
    global->Save();
    global->Insert("NEXT", nextScript_);
  }
  return false;
}
