/*
 * Keeps the first word as text; an empty list is reported and changes nothing.
 */
#include "story/commands/CommandComment.h"

void CommandComment::SetParameters(CommandWords p) {
  if (p.empty()) {
    ReportError("CommandComment::SetParameters( param ) : ERROR : パラメータが不足しています.\n");
    return;
  }
  text_ = p[0];
}
