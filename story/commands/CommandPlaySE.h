// ".playSE <file> <loop> <fadeIn> <fadeOut>": a sound effect on the first
// channel; only a small "t" loops, fades default to 2. CommandPlaySE2 is the
// same on the second channel.
#pragma once
#include <string>

#include "story/script/Command.h"

class CommandPlaySE : public Command {
 public:
  explicit CommandPlaySE(ScriptEngineInterface* owner, bool second = false);
  void SetParameters(CommandWords params) override;
  bool Exec() override;
  std::unique_ptr<Command> Create() const override;
  void Dump() const override;
  const std::string& GetFilename() const { return filename_; }
  bool GetLoop() const { return loop_; }
  int GetFadeIn() const { return fadeIn_; }
  int GetFadeOut() const { return fadeOut_; }

 private:
  const char* Name() const { return second_ ? "CommandPlaySE2" : "CommandPlaySE"; }
  bool second_;
  std::string filename_;
  bool loop_ = false;
  int fadeIn_ = 0;
  int fadeOut_ = 0;
};
