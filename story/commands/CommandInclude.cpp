/*
 * Makes the pool that is loading this line read a further script entry into itself. SetParameters
 * has to store the name before OnLoad passes it to the pool; by the time Exec runs, the work is
 * done.
 */
#include "story/commands/CommandInclude.h"

#include "platform/DebugOutput.h"
#include "runtime/archive/ArchiveId.h"
#include "story/script/ScriptPool.h"

void CommandInclude::SetParameters(CommandWords p) {
  DebugPrintf("CommandInclude::SetParameters() is called.\n");
  if (p.empty()) {
    ReportError("CommandInclude::SetParameters( param ) : ERROR : パラメータが不足しています\n");
    return;
  }
  // Words after the first are ignored. A line without words leaves the name empty, and OnLoad
  // still passes that to the pool.
  filename_ = p[0];
}

bool CommandInclude::Exec() {
  DebugPrintf("CommandInclude::Exec() is called.\n");
  return true;
}

std::unique_ptr<Command> CommandInclude::Create() const {
  DebugPrintf("CommandInclude::Create() is called.\n");
  return Make<CommandInclude>();
}

bool CommandInclude::OnLoad(ScriptPool* pool) {
  DebugPrintf("CommandInclude::OnLoad() is called. file=%s\n", filename_.c_str());
  if (pool == nullptr) return false;
  // A null pool and a failed load both return false, but only the failed load is logged here.
  if (!pool->LoadFromArchive(ArchiveId::kScripts, filename_.c_str(), true)) {
    DebugPrintf("CommandInclude::OnLoad() : ERROR : %s include failed.\n", filename_.c_str());
    return false;
  }
  return true;
}

void CommandInclude::Dump() const { DebugPrintf("CommandInclude::Dump() : filename=%s\n", filename_.c_str()); }
