/*
 * Passes the parsed count to the engine unclamped, so a negative one arrives as it is.
 */
#include "story/commands/CommandWaitTimer.h"

void CommandWaitTimer::SetParameters(CommandWords p) {
  value_ = p.empty() ? 0 : ScriptEngineInterface::parseInt(p[0], 0);
}

bool CommandWaitTimer::Exec() {
  if (GetOwner() != nullptr) GetOwner()->cmdif_WaitTimer(value_);
  return true;
}
