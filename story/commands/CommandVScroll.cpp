/*
 * Reads a target and a speed and passes them to the owner's vertical scroll.
 */
#include "story/commands/CommandVScroll.h"

void CommandVScroll::SetParameters(CommandWords p) {
  target_ = NumberAt(p, 0, 0);
  speed_ = NumberAt(p, 1, 10);
}

bool CommandVScroll::Exec() {
  if (GetOwner() != nullptr) GetOwner()->cmdif_VScroll(target_, speed_);
  return true;
}
