/*
 * Stores two picture names and passes them to the owner; words after the second are ignored.
 */
#include "story/commands/CommandOverlay.h"

void CommandOverlay::SetParameters(CommandWords p) {
  if (p.size() < 2) {
    // Name() is virtual, so a derived command reports under its own name.
    ReportError("%s::SetParameters( param ) : ERROR : パラメータが不足しています\n", Name());
    return;
  }
  bgFilename_ = p[0];
  stFilename_ = p[1];
}

bool CommandOverlay::Exec() {
  if (GetOwner() != nullptr) GetOwner()->cmdif_SetOverlay(bgFilename_, stFilename_);
  return true;
}
