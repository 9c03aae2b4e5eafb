/*
 * Looks a label up in the owner's script pool and moves the engine's pointer there. The lookup
 * happens at each Exec, not while parsing.
 */
#include "story/commands/CommandGoto.h"

#include "story/script/ScriptPool.h"

void CommandGoto::SetParameters(CommandWords p) {
  if (p.empty()) {
    ReportError("CommandGoto::SetParameters( param ) : ERROR : パラメータが不足しています\n");
    return;
  }
  label_ = p[0];
}

void CommandGoto::JumpTo(const std::string& label) const {
  ScriptEngineInterface* e = GetOwner();
  ScriptPool* pool = e != nullptr ? e->GetPool() : nullptr;
  if (pool == nullptr) return;
  const int position = pool->FindLabel(label);
  // A negative position means the label was not found, so the pointer stays put.
  if (position >= 0) e->SetPointer(position);
}

bool CommandGoto::Exec() {
  JumpTo(label_);
  return true;
}
