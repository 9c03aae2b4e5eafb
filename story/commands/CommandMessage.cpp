/*
 * Turns the four words into a message and passes it to the owner together with a read flag.
 */
#include "story/commands/CommandMessage.h"

#include "story/script/ScriptPool.h"

void CommandMessage::SetParameters(CommandWords p) {
  if (p.size() != 4) {
    ReportError("CommandMessage::SetParameters( param ) : ERROR : パラメータ数が正しくありません.\n");
    return;
  }
  number_ = ScriptEngineInterface::parseInt(p[0], 0);
  voice_ = p[1];
  speaker_ = p[2];
  text_ = p[3];
}

bool CommandMessage::Exec() {
  ScriptEngineInterface* e = GetOwner();
  if (e == nullptr) return true;
  // Looked up before the call, so the engine gets the state from before this showing. Without a
  // pool the message counts as unread.
  const bool read = e->GetPool() != nullptr && e->GetPool()->IsRead(number_);
  e->cmdif_Message(number_, voice_, speaker_, text_, read);
  return true;
}
