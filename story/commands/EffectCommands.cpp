/*
 * Turns the words of the effect, scroll and shake lines into typed fields, then passes those
 * fields to one engine operation when the line runs. SetParameters has to come before Exec, or the
 * engine gets the field initialisers. Each Exec here returns true, with or without an owner.
 */
#include "story/commands/EffectCommands.h"

namespace {

// The word at index i, or the empty word when the line is shorter.
std::string_view Word(CommandWords p, size_t i) { return i < p.size() ? p[i] : std::string_view(); }

// A missing word goes to parseInt as an empty one together with the default, so callers need no
// length check.
int Number(CommandWords p, size_t i, int defaultValue) {
  return ScriptEngineInterface::parseInt(Word(p, i), defaultValue);
}

}  // namespace

void CommandEffect::SetParameters(CommandWords p) {
  if (p.size() >= 1) method_ = p[0];
  if (p.size() >= 2) file_ = p[1];
  if (p.size() >= 3) count_ = Number(p, 2, -1);
  if (p.size() >= 4) speed_ = Number(p, 3, -1);
}

bool CommandEffect::Exec() {
  if (GetOwner() != nullptr) GetOwner()->cmdif_SetEffect(method_, file_, count_, speed_);
  return true;
}

void CommandVScroll::SetParameters(CommandWords p) {
  target_ = Number(p, 0, 0);
  speed_ = Number(p, 1, 10);
}

bool CommandVScroll::Exec() {
  if (GetOwner() != nullptr) GetOwner()->cmdif_VScroll(target_, speed_);
  return true;
}

// The words were parsed by the inherited SetParameters; only the engine operation differs.
bool CommandHScroll::Exec() {
  if (GetOwner() != nullptr) GetOwner()->cmdif_HScroll(target_, speed_);
  return true;
}

void CommandScroll::SetParameters(CommandWords p) {
  x_ = Number(p, 0, 0);
  y_ = Number(p, 1, 0);
  speed_ = Number(p, 2, 10);
}

bool CommandScroll::Exec() {
  if (GetOwner() != nullptr) GetOwner()->cmdif_Scroll(x_, y_, speed_);
  return true;
}

void CommandWScroll::SetParameters(CommandWords p) {
  // A line with one word is refused whole: neither field changes, so cycle and step are not taken
  // from different sources.
  if (p.size() < 2) {
    ReportError("CommandWScroll::SetParameters( param ) : ERROR : パラメータが不足しています.\n");
    return;
  }
  cycle_ = Number(p, 0, 800);
  step_ = Number(p, 1, 10);
}

bool CommandWScroll::Exec() {
  if (GetOwner() != nullptr) GetOwner()->cmdif_WScroll(cycle_, step_);
  return true;
}

void CommandEndScroll::SetParameters(CommandWords p) {
  if (p.empty()) {
    ReportError("CommandEndScroll::SetParameters( param ) : ERROR : パラメータが不足しています.\n");
    return;
  }
  immediate_ = ScriptEngineInterface::parseBool(p[0], false);
}

bool CommandEndScroll::Exec() {
  if (GetOwner() != nullptr) GetOwner()->cmdif_EndScroll(immediate_);
  return true;
}

void CommandShakeScreen::SetParameters(CommandWords p) {
  // The count must match exactly: a fourth word refuses the line just as a missing one does.
  if (p.size() != 3) {
    ReportError("CommandShakeScreen::SetParameters( param ) : ERROR : パラメータ数が正しくありません.\n");
    return;
  }
  type_ = p[0];
  amplitude_ = Number(p, 1, 0);
  duration_ = Number(p, 2, 0);
}

bool CommandShakeScreen::Exec() {
  if (GetOwner() != nullptr) GetOwner()->cmdif_ShakeScreen(type_, amplitude_, duration_);
  return true;
}
