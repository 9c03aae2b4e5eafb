/*
 * Takes its parsing and fields from CommandVScroll; only the engine call differs.
 */
#include "story/commands/CommandHScroll.h"

bool CommandHScroll::Exec() {
  if (GetOwner() != nullptr) GetOwner()->cmdif_HScroll(target_, speed_);
  return true;
}
