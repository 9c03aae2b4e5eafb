/*
 * Holds one stage picture and passes it to the owner. SetParameters fills fixed slots, Exec copies
 * them into vectors for the stage call, and Preload passes only the file names to the owner's
 * hook. Duplicate builds a separate copy of the picture.
 */
#include "story/commands/CommandStage.h"

#include <vector>

#include "runtime/display/PicturePlace.h"
#include "story/script/CommandArena.h"

CommandStage::CommandStage(ScriptEngineInterface* owner) : Command(owner) {}

void CommandStage::SetParameters(CommandWords p) {
  if (p.size() < 4) {
    ReportError("CommandStage::SetParameters( param ) : ERROR : パラメータ数が正しくありません.\n");
    return;
  }
  fgFilename_ = p[0];
  bgFilename_ = p[1];
  // Parsed offsets and positions go through HeldPicturePlace, while the setters store their value
  // as given.
  bgX_ = HeldPicturePlace(ScriptEngineInterface::parseInt(p[2], 0));
  bgY_ = HeldPicturePlace(ScriptEngineInterface::parseInt(p[3], 0));
  // A last stand without a position is dropped: 7 words give (7 - 4) / 2 = 1 pair. The check above
  // keeps the unsigned subtraction from wrapping.
  size_t pairs = (p.size() - 4) / 2;
  if (pairs > kStands) pairs = kStands;
  for (size_t k = 0; k < pairs; ++k) {
    standFilename_[k] = p[4 + 2 * k];
    standPos_[k] = HeldPicturePlace(ScriptEngineInterface::parseInt(p[5 + 2 * k], 0));
  }
}

bool CommandStage::Exec() {
  if (GetOwner() == nullptr) return true;
  // All ten slots are passed, unused ones included, so a name and its position keep the same
  // index.
  const std::vector<std::string> stands(standFilename_.begin(), standFilename_.end());
  const std::vector<int> positions(standPos_.begin(), standPos_.end());
  GetOwner()->cmdif_SetStage(fgFilename_, bgFilename_, bgX_, bgY_, stands, positions);
  return true;
}

bool CommandStage::Preload() {
  if (GetOwner() == nullptr) return true;
  const std::vector<std::string> stands(standFilename_.begin(), standFilename_.end());
  GetOwner()->cmdif_StageHook(fgFilename_, bgFilename_, stands);
  return true;
}

// The preload index is not carried over; the copy starts at -1.
std::unique_ptr<Command> CommandStage::Duplicate() const {
  // A copy outlives the pool it was taken from: never in a pool's arena.
  CommandArena::Scope heap(nullptr);
  auto c = std::make_unique<CommandStage>(GetOwner());
  c->SetTypeId(GetTypeId());
  c->fgFilename_ = fgFilename_;
  c->bgFilename_ = bgFilename_;
  c->bgX_ = bgX_;
  c->bgY_ = bgY_;
  c->standFilename_ = standFilename_;
  c->standPos_ = standPos_;
  return c;
}

namespace {
// GetStandFilename returns a reference, so the empty name needs an object that outlives the call.
const std::string kNoStand;
// Tested while the index is still signed: -1 cast to size_t would become a huge index.
bool IsStandIndex(int i) { return i >= 0 && i < CommandStage::kStands; }
}  // namespace

const std::string& CommandStage::GetStandFilename(int i) const {
  return IsStandIndex(i) ? standFilename_[static_cast<size_t>(i)] : kNoStand;
}

void CommandStage::SetStandFilename(int i, const std::string& name) {
  if (IsStandIndex(i)) standFilename_[static_cast<size_t>(i)] = name;
}

int CommandStage::GetStandPos(int i) const { return IsStandIndex(i) ? standPos_[static_cast<size_t>(i)] : 0; }

void CommandStage::SetStandPos(int i, int position) {
  if (IsStandIndex(i)) standPos_[static_cast<size_t>(i)] = position;
}
