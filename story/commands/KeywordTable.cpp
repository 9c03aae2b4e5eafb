#include "story/commands/KeywordTable.h"

#include "story/commands/EffectCommands.h"
#include "story/commands/FlowCommands.h"
#include "story/commands/MessageCommands.h"
#include "story/commands/SoundCommands.h"
#include "story/commands/StageCommands.h"
#include "story/commands/TimingCommands.h"
#include "story/commands/VariableCommands.h"

namespace {

template <class T>
std::unique_ptr<Command> MakePrototype(ScriptEngineInterface* owner) {
  return std::make_unique<T>(owner);
}

}  // namespace

const KeywordTable& StandardKeywords() {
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
