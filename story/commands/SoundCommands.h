// ".playBGM", ".playSE", ".playSE2" and ".playVoice": each hands its file and
// fades to one engine operation; none waits.
#pragma once
#include <string>
#include <vector>

#include "story/script/Command.h"

// Holds one file name and separate fade values for the way in and the way out; both fades are 0
// until set.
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

// ".playSE" on the first effect channel, ".playSE2" (second) on the second.
class CommandPlaySE : public Command {
 public:
  // The default argument lets the keyword table build this class from an owner alone, which
  // selects the first channel.
  explicit CommandPlaySE(ScriptEngineInterface* owner, bool second = false);
  ~CommandPlaySE() override;
  void SetParameters(CommandWords params) override;
  bool Exec() override;
  std::unique_ptr<Command> Create() const override;
  void Dump() const override;
  const std::string& GetFilename() const { return filename_; }
  bool GetLoop() const { return loop_; }
  int GetFadeIn() const { return fadeIn_; }
  int GetFadeOut() const { return fadeOut_; }

 private:
  // Reads second_ instead of being virtual, so the name is right even in the base destructor,
  // where a virtual call would no longer reach CommandPlaySE2.
  const char* Name() const { return second_ ? "CommandPlaySE2" : "CommandPlaySE"; }
  // Has no default here, unlike the fields below, so a constructor has to set it.
  bool second_;
  std::string filename_;
  bool loop_ = false;
  int fadeIn_ = 0;
  int fadeOut_ = 0;
};

// Differs from its base only in the flag it passes up and in the class that Create makes.
class CommandPlaySE2 : public CommandPlaySE {
 public:
  explicit CommandPlaySE2(ScriptEngineInterface* owner) : CommandPlaySE(owner, true) {}
  std::unique_ptr<Command> Create() const override { return Make<CommandPlaySE2>(); }
};

// Carries a file name alone, with no loop flag or fades.
class CommandPlayVoice : public Command {
 public:
  using Command::Command;
  void SetParameters(CommandWords params) override;
  bool Exec() override;
  std::unique_ptr<Command> Create() const override { return Make<CommandPlayVoice>(); }
  const std::string& GetFilename() const { return filename_; }

 private:
  std::string filename_;
};
