/*
 * Reads a tick count from the first word and passes it to the engine's wait.
 */
#include "story/commands/CommandWait.h"

#include <cstdint>

void CommandWait::SetParameters(CommandWords p) {
  if (p.empty()) {
    ReportError("CommandWait::SetParameters( param ) : ERROR : パラメータが不足しています.\n");
    return;
  }
  ticks_ = ScriptEngineInterface::parseInt(p[0], 0);
}

bool CommandWait::Exec() {
  // Clamped before the cast, since -1 as uint32_t would be 4294967295 ticks.
  if (GetOwner() != nullptr) GetOwner()->cmdif_Wait(static_cast<uint32_t>(ticks_ < 0 ? 0 : ticks_));
  return true;
}
