/*
 * Maps each script keyword to a function that makes a new command of the matching class for a
 * given owner. MakePrototype gives the different classes one common function signature, which lets
 * a single table hold them all. StandardKeywords builds that table on its first call and returns
 * the same one from then on. A new keyword needs the header of its class and an entry here. Since
 * type ids come from the rank of a keyword, an added one shifts the ids of those that sort after
 * it.
 */
#include "story/commands/KeywordTable.h"

#include "story/commands/CommandChain.h"
#include "story/commands/CommandComment.h"
#include "story/commands/CommandDebug.h"
#include "story/commands/CommandDeleteVar.h"
#include "story/commands/CommandEffect.h"
#include "story/commands/CommandEnd.h"
#include "story/commands/CommandEndScroll.h"
#include "story/commands/CommandExec.h"
#include "story/commands/CommandGoto.h"
#include "story/commands/CommandHSV.h"
#include "story/commands/CommandHScroll.h"
#include "story/commands/CommandIf.h"
#include "story/commands/CommandInclude.h"
#include "story/commands/CommandLabel.h"
#include "story/commands/CommandMessage.h"
#include "story/commands/CommandMovie.h"
#include "story/commands/CommandOverlay.h"
#include "story/commands/CommandPanel.h"
#include "story/commands/CommandPlayBGM.h"
#include "story/commands/CommandPlaySE.h"
#include "story/commands/CommandPlaySE2.h"
#include "story/commands/CommandPlayVoice.h"
#include "story/commands/CommandPragma.h"
#include "story/commands/CommandScreen.h"
#include "story/commands/CommandScroll.h"
#include "story/commands/CommandSelect.h"
#include "story/commands/CommandSet.h"
#include "story/commands/CommandSetGlobal.h"
#include "story/commands/CommandSetTimer.h"
#include "story/commands/CommandShakeScreen.h"
#include "story/commands/CommandStage.h"
#include "story/commands/CommandTransition.h"
#include "story/commands/CommandVScroll.h"
#include "story/commands/CommandWScroll.h"
#include "story/commands/CommandWait.h"
#include "story/commands/CommandWaitTimer.h"

namespace {

// T must derive from Command and be constructible from an owner pointer alone. CommandPlaySE meets
// this through the default of its second argument, CommandPlaySE2 through its own constructor.
template <class T>
std::unique_ptr<Command> MakePrototype(ScriptEngineInterface* owner) {
  // The unique_ptr<T> converts to unique_ptr<Command> on return, so the object is later deleted
  // through the base, which relies on the virtual destructor of Command.
  return std::make_unique<T>(owner);
}

}  // namespace

// The reference stays valid until static objects are destroyed at exit, so callers may keep it
// without a copy.
const KeywordTable& StandardKeywords() {
  // Entries stand in byte order: '#' (0x23), then '.' (0x2E), then ';' (0x3B), with capitals
  // before small letters, which puts ".HSVfilter" ahead of ".chain". A keyword that begins another
  // comes first, as ".end" before ".endScroll".
  static const KeywordTable table = {
      {"#include", MakePrototype<CommandInclude>},
      {".HSVfilter", MakePrototype<CommandHSV>},
      {".chain", MakePrototype<CommandChain>},
      {".debug", MakePrototype<CommandDebug>},
      {".deleteVar", MakePrototype<CommandDeleteVar>},
      {".effect", MakePrototype<CommandEffect>},
      {".end", MakePrototype<CommandEnd>},
      {".endScroll", MakePrototype<CommandEndScroll>},
      {".exec", MakePrototype<CommandExec>},
      {".goto", MakePrototype<CommandGoto>},
      {".hscroll", MakePrototype<CommandHScroll>},
      {".if", MakePrototype<CommandIf>},
      {".label", MakePrototype<CommandLabel>},
      {".message", MakePrototype<CommandMessage>},
      {".movie", MakePrototype<CommandMovie>},
      {".overlay", MakePrototype<CommandOverlay>},
      {".panel", MakePrototype<CommandPanel>},
      {".playBGM", MakePrototype<CommandPlayBGM>},
      {".playSE", MakePrototype<CommandPlaySE>},
      {".playSE2", MakePrototype<CommandPlaySE2>},
      {".playVoice", MakePrototype<CommandPlayVoice>},
      {".pragma", MakePrototype<CommandPragma>},
      {".screen", MakePrototype<CommandScreen>},
      {".scroll", MakePrototype<CommandScroll>},
      {".select", MakePrototype<CommandSelect>},
      {".set", MakePrototype<CommandSet>},
      {".setGlobal", MakePrototype<CommandSetGlobal>},
      {".setTimer", MakePrototype<CommandSetTimer>},
      {".shakeScreen", MakePrototype<CommandShakeScreen>},
      {".stage", MakePrototype<CommandStage>},
      {".transition", MakePrototype<CommandTransition>},
      {".vscroll", MakePrototype<CommandVScroll>},
      {".wait", MakePrototype<CommandWait>},
      {".waitTimer", MakePrototype<CommandWaitTimer>},
      {".wscroll", MakePrototype<CommandWScroll>},
      {";", MakePrototype<CommandComment>},
  };
  return table;
}
