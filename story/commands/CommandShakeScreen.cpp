/*
 * Parses the kind, amplitude and duration of a shake and passes them to the owner.
 */
#include "story/commands/CommandShakeScreen.h"

void CommandShakeScreen::SetParameters(CommandWords p) {
  if (p.size() != 3) {
    ReportError("CommandShakeScreen::SetParameters( param ) : ERROR : パラメータ数が正しくありません.\n");
    return;
  }
  // The kind stays text and is not compared with any list here.
  type_ = p[0];
  amplitude_ = NumberAt(p, 1, 0);
  duration_ = NumberAt(p, 2, 0);
}

bool CommandShakeScreen::Exec() {
  if (GetOwner() != nullptr) GetOwner()->cmdif_ShakeScreen(type_, amplitude_, duration_);
  return true;
}
