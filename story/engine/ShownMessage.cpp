#include "story/engine/ShownMessage.h"

#include <utility>

#include "runtime/stores/Parameters.h"
#include "runtime/text/CTextDrawer.h"
#include "story/engine/Backlog.h"

namespace {

// A typing speed is in fifths of a tick per glyph.
constexpr int kSpeedPerTick = 5;

}  // namespace

int ShownMessage::Show(int number, const std::string& voice, const std::string& speaker, const std::string& text,
                       bool read) {
  const int done = number != number_ && number_ >= 0 ? number_ : -1;
  number_ = number;
  voice_ = voice;
  speaker_ = speaker;
  text_ = text;
  read_ = read;
  return done;
}

void ShownMessage::Forget() {
  number_ = -1;
  voice_.clear();
  speaker_.clear();
  text_.clear();
  snapshot_.reset();
}

int ShownMessage::TypingStep() const {
  if (parameters == nullptr) return 0;
  return (read_ ? parameters->GetMessageSpeedRead() : parameters->GetMessageSpeedTBR()) / kSpeedPerTick;
}

void ShownMessage::AddToBacklog(Backlog& backlog, int pauses, const ScriptEngineContext* context) const {
  std::string text = text_;
  // The drawer's own walk over the text, so that a pause counts here exactly
  // when the drawer stopped at it.
  if (pauses > 0) text.resize(CTextDrawer::OffsetAfterPauses(text_, 0, pauses));
  backlog.Add(voice_, speaker_, text, number_, rowPosition_, context);
}

bool ShownMessage::TakeNoWaitAtEnd() { return std::exchange(noWaitAtEnd_, false); }

