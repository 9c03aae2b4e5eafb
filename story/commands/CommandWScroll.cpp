/*
 * Parses a cycle and a step and passes them to the owner's wrapping scroll.
 */
#include "story/commands/CommandWScroll.h"

void CommandWScroll::SetParameters(CommandWords p) {
  if (p.size() < 2) {
    ReportError("CommandWScroll::SetParameters( param ) : ERROR : パラメータが不足しています.\n");
    return;
  }
  // These defaults equal the initial values that a short line keeps.
  cycle_ = NumberAt(p, 0, 800);
  step_ = NumberAt(p, 1, 10);
}

bool CommandWScroll::Exec() {
  if (GetOwner() != nullptr) GetOwner()->cmdif_WScroll(cycle_, step_);
  return true;
}
