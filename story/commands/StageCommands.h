// ".stage" (foreground, background, offset and up to ten stands, each
// linked to the next ".stage" for preloading), ".transition", ".overlay",
// ".screen", ".HSVfilter" and ".movie".
#pragma once
#include <array>
#include <string>
#include <vector>

#include "story/script/Command.h"

// Needs four words (foreground, background, x, y), followed by optional pairs of stand and
// position. It is the only command here that implements Preload and Duplicate.
class CommandStage : public Command {
 public:
  // Sizes both stand arrays and caps the pairs the parser accepts, so raising it extends all of
  // them together.
  static constexpr int kStands = 10;

  explicit CommandStage(ScriptEngineInterface* owner);
  void SetParameters(CommandWords params) override;
  bool Exec() override;
  bool Preload() override;
  std::unique_ptr<Command> Create() const override { return Make<CommandStage>(); }
  // Gives a new command with the same owner, type id and parsed fields, but without the preload
  // link.
  std::unique_ptr<Command> Duplicate() const override;
  int GetPreloadIndex() const override { return preloadIndex_; }
  void SetPreloadIndex(int index) override { preloadIndex_ = index; }
  const std::string& GetFG() const { return fg_; }
  const std::string& GetBG() const { return bg_; }
  int GetX() const { return x_; }
  int GetY() const { return y_; }
  // Always kStands slots; an unused one is empty at position 0.
  const std::array<std::string, kStands>& GetStands() const { return stands_; }
  // Matches GetStands by index: position k belongs to stand k.
  const std::array<int, kStands>& GetPositions() const { return positions_; }

 private:
  // Slots in the command itself, so a parsed ".stage" costs no extra blocks.
  std::string fg_, bg_;
  int x_ = 0, y_ = 0;
  std::array<std::string, kStands> stands_;
  // The braces matter: without them the ints would start indeterminate, while the strings above
  // start empty by themselves.
  std::array<int, kStands> positions_{};
  // Stays -1 until SetPreloadIndex is called; parsing does not touch it.
  int preloadIndex_ = -1;
};

// Takes a method number, a rule name and a parameter, and hands them to the engine's mask
// operation. Words after the third are ignored.
class CommandTransition : public Command {
 public:
  using Command::Command;
  void SetParameters(CommandWords params) override;
  bool Exec() override;
  std::unique_ptr<Command> Create() const override { return Make<CommandTransition>(); }
  int GetMethod() const { return method_; }
  const std::string& GetRule() const { return rule_; }
  int GetParam() const { return param_; }

 private:
  int method_ = 0;
  std::string rule_;
  int param_ = 0;
};

// ".overlay" and, with screen set, ".screen": a background and a stand gradient.
class CommandOverlay : public Command {
 public:
  using Command::Command;
  void SetParameters(CommandWords params) override;
  bool Exec() override;
  std::unique_ptr<Command> Create() const override { return Make<CommandOverlay>(); }
  const std::string& GetBG() const { return bg_; }
  const std::string& GetST() const { return st_; }

 protected:
  // Virtual so that the inherited SetParameters can name the actual class in its error.
  virtual const char* Name() const { return "CommandOverlay"; }
  // Protected because CommandScreen::Exec reads both.
  std::string bg_, st_;
};

// Shares the parser and both fields with CommandOverlay. Create is overridden as well, or a new
// ".screen" command would act as an overlay.
class CommandScreen : public CommandOverlay {
 public:
  using CommandOverlay::CommandOverlay;
  bool Exec() override;
  std::unique_ptr<Command> Create() const override { return Make<CommandScreen>(); }

 protected:
  const char* Name() const override { return "CommandScreen"; }
};

// Takes exactly six numbers, three for the background and three for the stand.
class CommandHSV : public Command {
 public:
  explicit CommandHSV(ScriptEngineInterface* owner);
  ~CommandHSV() override;
  void SetParameters(CommandWords params) override;
  bool Exec() override;
  std::unique_ptr<Command> Create() const override;
  void Dump() const override;
  const std::vector<int>& GetValues() const { return values_; }

 private:
  // Holds six zeros from the start and never changes size, so Exec and Dump can index 0 to 5 even
  // after a refused line.
  std::vector<int> values_ = std::vector<int>(6, 0);
};

// Needs exactly five words: number, file, width, height, skippable.
class CommandMovie : public Command {
 public:
  using Command::Command;
  void SetParameters(CommandWords params) override;
  bool Exec() override;
  std::unique_ptr<Command> Create() const override { return Make<CommandMovie>(); }
  int GetNumber() const override { return number_; }
  void SetNumber(int n) override { number_ = n; }
  const std::string& GetFile() const { return file_; }
  int GetWidth() const { return width_; }
  int GetHeight() const { return height_; }
  bool GetSkippable() const { return skippable_; }

 private:
  // -1 means no line was parsed yet; parseInt falls back to 0 instead.
  int number_ = -1;
  std::string file_;
  // A refused line leaves this size in place.
  int width_ = 800, height_ = 600;
  bool skippable_ = true;
};
