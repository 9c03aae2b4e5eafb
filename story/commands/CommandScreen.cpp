/*
 * Sends the words parsed by CommandOverlay to the owner's screen call instead.
 */
#include "story/commands/CommandScreen.h"

bool CommandScreen::Exec() {
  if (GetOwner() != nullptr) GetOwner()->cmdif_SetScreen(bgFilename_, stFilename_);
  return true;
}
