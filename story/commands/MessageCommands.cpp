/*
 * Parses message, choice and panel lines and hands them to the engine when they run. A message
 * asks the pool whether its number was read at the moment it runs, not at load. Each Exec returns
 * true, also without an owner.
 */
#include "story/commands/MessageCommands.h"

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
  // Without a pool the message counts as unread.
  const bool read = e->GetPool() != nullptr && e->GetPool()->IsRead(number_);
  e->cmdif_Message(number_, voice_, speaker_, text_, read);
  return true;
}

void CommandSelect::SetParameters(CommandWords p) {
  for (size_t i = 0; i < p.size() && i < 4; ++i) {
    // The last colon splits, so "At 10:30:late" gives the caption "At 10:30" and the label "late".
    const size_t colon = p[i].rfind(':');
    // A word without a colon is dropped, yet still uses up one of the four places.
    if (colon == std::string_view::npos) continue;
    captions_.emplace_back(p[i].substr(0, colon));
    labels_.emplace_back(p[i].substr(colon + 1));
  }
}

bool CommandSelect::Exec() {
  if (GetOwner() != nullptr) GetOwner()->cmdif_Select(captions_, labels_);
  return true;
}

void CommandPanel::SetParameters(CommandWords p) {
  if (p.empty()) {
    ReportError("CommandPanel::SetParameters( param ) : ERROR : パラメータが不足しています\n");
    return;
  }
  mode_ = ScriptEngineInterface::parseInt(p[0], 0);
  param_ = p.size() >= 2 ? ScriptEngineInterface::parseInt(p[1], 0) : -1;
}

bool CommandPanel::Exec() {
  if (GetOwner() != nullptr) GetOwner()->cmdif_SetPanel(mode_, param_, false);
  return true;
}
