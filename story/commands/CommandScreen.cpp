#include "story/commands/CommandScreen.h"

bool CommandScreen::Exec() {
  if (GetOwner() != nullptr) GetOwner()->cmdif_SetScreen(bg_, st_);
  return true;
}
