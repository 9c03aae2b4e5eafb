// ".stage <fg> <bg> <x> <y> [<stand> <position>]...": the picture of the
// story: foreground, background, offset and up to ten stands (more pairs
// are ignored). Each ".stage" is linked to the next for preloading. The only
// command with a full copy (Duplicate).
#pragma once
#include <array>
#include <string>

#include "story/script/Command.h"

class CommandStage : public Command {
 public:
  static constexpr int kStands = 10;

  explicit CommandStage(ScriptEngineInterface* owner);
  void SetParameters(CommandWords params) override;
  bool Exec() override;
  bool Preload() override;
  std::unique_ptr<Command> Create() const override { return Make<CommandStage>(); }
  std::unique_ptr<Command> Duplicate() const override;
  int GetPreloadIndex() const override { return preloadIndex_; }
  void SetPreloadIndex(int index) override { preloadIndex_ = index; }
  const std::string& GetFG() const { return fg_; }
  const std::string& GetBG() const { return bg_; }
  int GetX() const { return x_; }
  int GetY() const { return y_; }
  // Always kStands slots; an unused one is empty at position 0.
  const std::array<std::string, kStands>& GetStands() const { return stands_; }
  const std::array<int, kStands>& GetPositions() const { return positions_; }

 private:
  // Slots in the command itself, so a parsed ".stage" costs no extra blocks.
  std::string fg_, bg_;
  int x_ = 0, y_ = 0;
  std::array<std::string, kStands> stands_;
  std::array<int, kStands> positions_{};
  int preloadIndex_ = -1;
};
