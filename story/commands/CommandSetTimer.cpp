/*
 * Parses one tick count and starts the owner's timer with it; a missing or unreadable word gives
 * 0.
 */
#include "story/commands/CommandSetTimer.h"

#include <cstdint>

void CommandSetTimer::SetParameters(CommandWords p) {
  value_ = p.empty() ? 0 : ScriptEngineInterface::parseInt(p[0], 0);
}

bool CommandSetTimer::Exec() {
  if (GetOwner() != nullptr) GetOwner()->cmdif_SetTimer(static_cast<uint32_t>(value_));
  return true;
}
