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
  const std::string& GetFile() const { return file_; }
  int GetWidth() const { return width_; }
  int GetHeight() const { return height_; }
  bool GetSkippable() const { return skippable_; }

 private:
  int number_ = -1;
  std::string file_;
  int width_ = 800, height_ = 600;
  bool skippable_ = true;
};
