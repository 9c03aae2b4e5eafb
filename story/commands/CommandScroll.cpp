/*
 * Reads a point and a speed by word position and passes them to the owner's scroll.
 */
#include "story/commands/CommandScroll.h"

void CommandScroll::SetParameters(CommandWords p) {
  x_ = NumberAt(p, 0, 0);
  y_ = NumberAt(p, 1, 0);
  speed_ = NumberAt(p, 2, 10);
}

bool CommandScroll::Exec() {
  if (GetOwner() != nullptr) GetOwner()->cmdif_Scroll(x_, y_, speed_);
  return true;
}
