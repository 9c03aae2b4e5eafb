/*
 * Stores however many words are given, in order, and passes all four values to the engine; missing
 * words leave their fields unchanged.
 */
#include "story/commands/CommandEffect.h"

void CommandEffect::SetParameters(CommandWords p) {
  if (p.size() >= 1) method_ = p[0];
  if (p.size() >= 2) file_ = p[1];
  if (p.size() >= 3) count_ = NumberAt(p, 2, -1);
  if (p.size() >= 4) speed_ = NumberAt(p, 3, -1);
}

bool CommandEffect::Exec() {
  if (GetOwner() != nullptr) GetOwner()->cmdif_SetEffect(method_, file_, count_, speed_);
  return true;
}
