/*
 * Plays a sound effect on one of the owner's two channels. The flag second_, set at construction,
 * picks the channel call in Exec, the name in error reports, and whether SetParameters, Exec and
 * Dump write debug output. A second-channel command therefore needs only that flag and its own
 * Create.
 */
#include "story/commands/CommandPlaySE.h"

#include "platform/DebugOutput.h"

CommandPlaySE::CommandPlaySE(ScriptEngineInterface* owner, bool second) : Command(owner), second_(second) {}

void CommandPlaySE::SetParameters(CommandWords p) {
  if (!second_) DebugPrintf("CommandPlaySE::SetParameters() is called.\n");
  if (p.empty()) {
    ReportError("%s::SetParameters( param ) : ERROR : パラメータ数が正しくありません.\n", Name());
    return;
  }
  filename_ = p[0];
  // Only a small "t" loops; "T" and "1" play once.
  loop_ = p.size() >= 2 && !p[1].empty() && p[1][0] == 't';
  // Absent and unreadable fades both give 2; only a line without words keeps the initial 0.
  fadeIn_ = p.size() >= 3 ? ScriptEngineInterface::parseInt(p[2], 2) : 2;
  fadeOut_ = p.size() >= 4 ? ScriptEngineInterface::parseInt(p[3], 2) : 2;
}

bool CommandPlaySE::Exec() {
  ScriptEngineInterface* e = GetOwner();
  if (e == nullptr) return true;
  if (second_) {
    e->cmdif_PlaySE2(filename_, loop_, fadeIn_, fadeOut_);
  } else {
    DebugPrintf("CommandPlaySE::Exec() is called.\n");
    e->cmdif_PlaySE(filename_, loop_, fadeIn_, fadeOut_);
  }
  return true;
}

std::unique_ptr<Command> CommandPlaySE::Create() const {
  DebugPrintf("CommandPlaySE::Create() is called.\n");
  // This makes a first-channel command, so CommandPlaySE2 has to override Create to keep its
  // channel.
  return Make<CommandPlaySE>();
}

void CommandPlaySE::Dump() const {
  if (second_) return;
  DebugPrintf("CommandPlaySE::Dump() : filename=%s, loop=%d, fadein=%d, fadeout=%d\n", filename_.c_str(),
              loop_ ? 1 : 0, fadeIn_, fadeOut_);
}
