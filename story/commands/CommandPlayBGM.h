// ".playBGM <file> <fadeIn> <fadeOut>": starts the music; an absent fade is
// 1, an empty or unreadable one 2. Never waits.
#pragma once
#include <string>

#include "story/script/Command.h"

class CommandPlayBGM : public Command {
 public:
  using Command::Command;
  void SetParameters(CommandWords params) override;
  bool Exec() override;
  std::unique_ptr<Command> Create() const override { return Make<CommandPlayBGM>(); }
  const std::string& GetFilename() const { return filename_; }
  int GetFadeIn() const { return fadeIn_; }
  int GetFadeOut() const { return fadeOut_; }

 private:
  std::string filename_;
  int fadeIn_ = 0;
  int fadeOut_ = 0;
};
