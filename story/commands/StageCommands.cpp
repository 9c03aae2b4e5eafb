/*
 * Parses the lines that build the picture (stage, transition, overlay, screen, colour values and
 * movie) and passes their fields to the engine. A line with a wrong word count is reported and
 * leaves the fields untouched, and a later Exec still runs with what they hold. CommandStage goes
 * further than the rest: Preload sends its file names to a separate engine hook, and Duplicate
 * copies a parsed stage.
 */
#include "story/commands/StageCommands.h"

#include "platform/DebugOutput.h"
#include "runtime/display/CDirectDraw.h"

CommandStage::CommandStage(ScriptEngineInterface* owner) : Command(owner) {}

void CommandStage::SetParameters(CommandWords p) {
  if (p.size() < 4) {
    ReportError("CommandStage::SetParameters( param ) : ERROR : パラメータ数が正しくありません.\n");
    return;
  }
  fg_ = p[0];
  bg_ = p[1];
  x_ = ScriptEngineInterface::parseInt(p[2], 0);
  y_ = ScriptEngineInterface::parseInt(p[3], 0);
  // The words after the first four are pairs of stand and position. Nine words give (9 - 4) / 2 =
  // 2 pairs and the ninth is ignored. The size check above keeps this unsigned subtraction from
  // wrapping.
  size_t pairs = (p.size() - 4) / 2;
  // Keeps the loop inside the arrays: 26 words would make 11 pairs, but only 10 are stored.
  if (pairs > kStands) pairs = kStands;
  for (size_t k = 0; k < pairs; ++k) {
    // For k = 1 this reads p[6] and the next line p[7].
    stands_[k] = p[4 + 2 * k];
    positions_[k] = ScriptEngineInterface::parseInt(p[5 + 2 * k], 0);
  }
}

bool CommandStage::Exec() {
  if (GetOwner() == nullptr) return true;
  // The engine takes vectors, so the arrays are copied. All ten slots go over, unused ones
  // included, which keeps stands and positions aligned by index.
  const std::vector<std::string> stands(stands_.begin(), stands_.end());
  const std::vector<int> positions(positions_.begin(), positions_.end());
  GetOwner()->cmdif_SetStage(fg_, bg_, x_, y_, stands, positions);
  return true;
}

bool CommandStage::Preload() {
  if (GetOwner() == nullptr) return true;
  const std::vector<std::string> stands(stands_.begin(), stands_.end());
  // Gets the names only; offsets and positions stay behind.
  GetOwner()->cmdif_StageHook(fg_, bg_, stands);
  return true;
}

std::unique_ptr<Command> CommandStage::Duplicate() const {
  auto c = std::make_unique<CommandStage>(GetOwner());
  // The constructor takes only the owner, so the type id has to be carried over by hand. The
  // preload index is not copied and starts at -1 in the new command.
  c->SetTypeId(GetTypeId());
  c->fg_ = fg_;
  c->bg_ = bg_;
  c->x_ = x_;
  c->y_ = y_;
  c->stands_ = stands_;
  c->positions_ = positions_;
  return c;
}

void CommandTransition::SetParameters(CommandWords p) {
  if (p.size() < 3) {
    ReportError("CommandTransition::SetParameters( param ) : ERROR : パラメータが不足しています.\n");
    return;
  }
  method_ = ScriptEngineInterface::parseInt(p[0], 0);
  rule_ = p[1];
  param_ = ScriptEngineInterface::parseInt(p[2], 0);
}

bool CommandTransition::Exec() {
  if (GetOwner() != nullptr) GetOwner()->cmdif_SetMask(method_, rule_, param_);
  return true;
}

void CommandOverlay::SetParameters(CommandWords p) {
  if (p.size() < 2) {
    // Name() is virtual, so a ".screen" line that fails in this shared parser is reported as
    // CommandScreen.
    ReportError("%s::SetParameters( param ) : ERROR : パラメータが不足しています\n", Name());
    return;
  }
  bg_ = p[0];
  st_ = p[1];
}

bool CommandOverlay::Exec() {
  if (GetOwner() != nullptr) GetOwner()->cmdif_SetOverlay(bg_, st_);
  return true;
}

// Sends the same two fields as CommandOverlay, but to the engine's screen operation.
bool CommandScreen::Exec() {
  if (GetOwner() != nullptr) GetOwner()->cmdif_SetScreen(bg_, st_);
  return true;
}

CommandHSV::CommandHSV(ScriptEngineInterface* owner) : Command(owner) {
  DebugPrintf("CommandHSV::CommandHSV() is called.\n");
}
CommandHSV::~CommandHSV() { DebugPrintf("CommandHSV::~CommandHSV() is called.\n"); }

void CommandHSV::SetParameters(CommandWords p) {
  DebugPrintf("CommandHSV::SetParameters() is called.\n");
  if (p.size() != 6) {
    ReportError("CommandHSV::SetParameters( param ) : ERROR : パラメータ数が正しくありません.\n");
    return;
  }
  // The first three values belong to the background, the last three to the stand, as Dump prints
  // them.
  for (size_t i = 0; i < 6; ++i) values_[i] = ScriptEngineInterface::parseInt(p[i], 0);
}

bool CommandHSV::Exec() {
  DebugPrintf("CommandHSV::Exec() is called.\n");
  if (GetOwner() != nullptr)
    GetOwner()->cmdif_SetHSV(values_[0], values_[1], values_[2], values_[3], values_[4], values_[5]);
  return true;
}

std::unique_ptr<Command> CommandHSV::Create() const {
  DebugPrintf("CommandHSV::Create() is called.\n");
  return Make<CommandHSV>();
}

void CommandHSV::Dump() const {
  DebugPrintf("CommandHSV::Dump() is called.\n");
  DebugPrintf("\tbg:(%d, %d, %d), st:(%d, %d, %d)\n", values_[0], values_[1], values_[2], values_[3], values_[4],
              values_[5]);
}

void CommandMovie::SetParameters(CommandWords p) {
  if (p.size() != 5) {
    ReportError("CommandMovie::SetParameters( param ) : ERROR : パラメータ数が正しくありません.\n");
    return;
  }
  number_ = ScriptEngineInterface::parseInt(p[0], 0);
  file_ = p[1];
  // 800 and 600 are the fallbacks given to parseInt; they match the field initialisers.
  width_ = ScriptEngineInterface::parseInt(p[2], 800);
  height_ = ScriptEngineInterface::parseInt(p[3], 600);
  skippable_ = ScriptEngineInterface::parseBool(p[4], true);
}

bool CommandMovie::Exec() {
  // Without an owner nothing was played, so the screen is not presented either.
  if (GetOwner() == nullptr) return true;
  GetOwner()->cmdif_PlayMovie(file_, width_, height_, skippable_);
  // The stage comes back on screen at once.
  if (directDraw != nullptr) directDraw->Present(true, true);
  return true;
}
