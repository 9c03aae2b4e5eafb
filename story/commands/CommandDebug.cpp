/*
 * Keeps only the first word; an empty list leaves the text unchanged.
 */
#include "story/commands/CommandDebug.h"

void CommandDebug::SetParameters(CommandWords p) {
  if (p.empty()) {
    ReportError("CommandDebug::SetParameters( param ) : ERROR : パラメータが不足しています\n");
    return;
  }
  text_ = p[0];
}
