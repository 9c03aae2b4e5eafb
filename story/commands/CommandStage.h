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
  const std::string& GetFGFilename() const { return fgFilename_; }
  void SetFGFilename(const std::string& name) { fgFilename_ = name; }
  const std::string& GetBGFilename() const { return bgFilename_; }
  void SetBGFilename(const std::string& name) { bgFilename_ = name; }
  int GetBGX() const { return bgX_; }
  void SetBGX(int x) { bgX_ = x; }
  int GetBGY() const { return bgY_; }
  void SetBGY(int y) { bgY_ = y; }
  // Stand i, 0 <= i < kStands; outside, the empty name and position 0, and
  // the setters do nothing. An unused slot is empty at position 0.
  const std::string& GetStandFilename(int i) const;
  void SetStandFilename(int i, const std::string& name);
  int GetStandPos(int i) const;
  void SetStandPos(int i, int position);

 private:
  // Slots in the command itself, so a parsed ".stage" costs no extra blocks.
  std::string fgFilename_, bgFilename_;
  int bgX_ = 0, bgY_ = 0;
  std::array<std::string, kStands> standFilename_;
  std::array<int, kStands> standPos_{};
  int preloadIndex_ = -1;
};
