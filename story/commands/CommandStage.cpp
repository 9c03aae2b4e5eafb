#include "story/commands/CommandStage.h"

#include <vector>

#include "story/script/CommandArena.h"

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
  size_t pairs = (p.size() - 4) / 2;
  if (pairs > kStands) pairs = kStands;
  for (size_t k = 0; k < pairs; ++k) {
    stands_[k] = p[4 + 2 * k];
    positions_[k] = ScriptEngineInterface::parseInt(p[5 + 2 * k], 0);
  }
}

bool CommandStage::Exec() {
  if (GetOwner() == nullptr) return true;
  const std::vector<std::string> stands(stands_.begin(), stands_.end());
  const std::vector<int> positions(positions_.begin(), positions_.end());
  GetOwner()->cmdif_SetStage(fg_, bg_, x_, y_, stands, positions);
  return true;
}

bool CommandStage::Preload() {
  if (GetOwner() == nullptr) return true;
  const std::vector<std::string> stands(stands_.begin(), stands_.end());
  GetOwner()->cmdif_StageHook(fg_, bg_, stands);
  return true;
}

std::unique_ptr<Command> CommandStage::Duplicate() const {
  // A copy outlives the pool it was taken from: never in a pool's arena.
  CommandArena::Scope heap(nullptr);
  auto c = std::make_unique<CommandStage>(GetOwner());
  c->SetTypeId(GetTypeId());
  c->fg_ = fg_;
  c->bg_ = bg_;
  c->x_ = x_;
  c->y_ = y_;
  c->stands_ = stands_;
  c->positions_ = positions_;
  return c;
}
