/*
 * Runs a directive named by the first word of the line. Exec compares that word with a fixed set
 * of names and acts on the owner: it moves the script pointer, switches skipping or clears a
 * variable store. A null owner, pool or store makes the directive do nothing.
 */
#include "story/commands/CommandPragma.h"

#include "platform/DebugOutput.h"
#include "runtime/stores/VariableStore.h"
#include "story/script/ScriptPool.h"

void CommandPragma::SetParameters(CommandWords p) {
  DebugPrintf("CommandPragma::SetParameters() is called.\n");
  if (p.empty()) {
    ReportError("CommandPragma::SetParameters( param ) : ERROR : パラメータが不足しています\n");
    return;
  }
  words_.assign(p.begin(), p.end());
  pragmaticString_ = p[0];
}

bool CommandPragma::Exec() {
  DebugPrintf("CommandPragma::Exec() is called.\n");
  ScriptEngineInterface* e = GetOwner();
  if (e == nullptr) return true;
  const std::string& s = pragmaticString_;
  if (s == "monologue") {
    DebugPrintf("CommandPragma::Exec() : .pragma monologue in\n");
    ScriptPool* pool = e->GetPool();
    if (pool == nullptr) return true;
    // Scans forward from the current pointer until GetCommand returns null. If no end mark lies
    // ahead, the pointer is not moved.
    for (int i = e->GetPointer(); Command* c = pool->GetCommand(i); ++i) {
      if (c->GetTypeId() != GetTypeId()) continue;
      const std::string& other = static_cast<const CommandPragma*>(c)->GetPragmaticString();
      // The first end mark found stops the scan, so monologues do not nest.
      if (other == "monologue_end") {
        DebugPrintf("string=%s\n", other.c_str());
        e->SetPointer(i);
        break;
      }
    }
  } else if (s == "skip_disable") {
    e->SetSkipEnabled(false);
  } else if (s == "skip_enable") {
    e->SetSkipEnabled(true);
  } else if (s == "clear_global_variables") {
    if (VariableStore* g = e->GetGlobalStore()) g->Clear();
  } else if (s == "clear_local_variables") {
    if (VariableStore* l = e->GetLocalStore()) l->Clear();
  }
  return true;
}

std::unique_ptr<Command> CommandPragma::Create() const {
  DebugPrintf("CommandPragma::Create() is called.\n");
  return Make<CommandPragma>();
}

void CommandPragma::Dump() const {
  DebugPrintf("CommandPragma::Dump() : pragmaticString=%s\n", pragmaticString_.c_str());
}
