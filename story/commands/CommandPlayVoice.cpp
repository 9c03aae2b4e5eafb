/*
 * Keeps the first word as the voice file and passes it to the owner; without an owner Exec does
 * nothing and returns true.
 */
#include "story/commands/CommandPlayVoice.h"

void CommandPlayVoice::SetParameters(CommandWords p) {
  if (p.empty()) {
    ReportError("CommandPlayVoice::SetParameters( param ) : ERROR : パラメータ数が正しくありません.\n");
    return;
  }
  filename_ = p[0];
}

bool CommandPlayVoice::Exec() {
  if (GetOwner() != nullptr) GetOwner()->cmdif_PlayVoice(filename_);
  return true;
}
