// ".movie <number> <file> <width> <height> <skippable>": plays a movie and
// then puts the stage back on screen at once. Exactly five words.
#pragma once
#include <string>

#include "story/script/Command.h"

class CommandMovie : public Command {
 public:
  using Command::Command;
  void SetParameters(CommandWords params) override;
  bool Exec() override;
  std::unique_ptr<Command> Create() const override { return Make<CommandMovie>(); }
  int GetNumber() const override { return number_; }
  void SetNumber(int n) override { number_ = n; }
  const std::string& GetFilename() const { return filename_; }
  void SetFilename(const std::string& name) { filename_ = name; }
  int GetWidth() const { return width_; }
  void SetWidth(int width) { width_ = width; }
  int GetHeight() const { return height_; }
  void SetHeight(int height) { height_ = height; }
  bool GetSkippable() const { return skippable_; }
  void SetSkippable(bool skippable) { skippable_ = skippable; }

 private:
  int number_ = -1;
  std::string filename_;
  int width_ = 800, height_ = 600;
  bool skippable_ = true;
};
