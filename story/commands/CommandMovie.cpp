/*
 * Plays a movie through the owner with the size and skip flag parsed from the line.
 */
#include "story/commands/CommandMovie.h"

#include "runtime/display/CDirectDraw.h"

void CommandMovie::SetParameters(CommandWords p) {
  // A wrong count leaves the fields untouched, so a new command runs with number -1, no file, 800
  // by 600 and skippable.
  if (p.size() != 5) {
    ReportError("CommandMovie::SetParameters( param ) : ERROR : パラメータ数が正しくありません.\n");
    return;
  }
  number_ = ScriptEngineInterface::parseInt(p[0], 0);
  filename_ = p[1];
  width_ = ScriptEngineInterface::parseInt(p[2], 800);
  height_ = ScriptEngineInterface::parseInt(p[3], 600);
  skippable_ = ScriptEngineInterface::parseBool(p[4], true);
}

bool CommandMovie::Exec() {
  if (GetOwner() == nullptr) return true;
  GetOwner()->cmdif_PlayMovie(filename_, width_, height_, skippable_);
  // The stage comes back on screen at once.
  if (directDraw != nullptr) directDraw->Present(true, true);
  return true;
}
