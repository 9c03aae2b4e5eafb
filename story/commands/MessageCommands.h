// ".message" (a numbered message), ".select" (up to four choices, each a
// caption and a label) and ".panel" (the message panel's mode).
#pragma once
#include <string>
#include <vector>

#include "story/script/Command.h"

// Needs exactly four words: number, voice, speaker, text. The number is what the pool's read check
// goes by, and it can be changed later through SetNumber.
class CommandMessage : public Command {
 public:
  using Command::Command;
  void SetParameters(CommandWords params) override;
  bool Exec() override;
  std::unique_ptr<Command> Create() const override { return Make<CommandMessage>(); }
  int GetNumber() const override { return number_; }
  void SetNumber(int n) override { number_ = n; }
  bool HasNumber(int n) const override { return number_ == n; }
  const std::string& GetText() const { return text_; }
  const std::string& GetSpeaker() const { return speaker_; }
  const std::string& GetVoice() const { return voice_; }

 private:
  int number_ = 0;
  std::string voice_, speaker_, text_;
};

// Has no message number and answers -1 instead, so HasNumber(-1) is true for each select and false
// for any message with a number of 0 or more.
class CommandSelect : public Command {
 public:
  using Command::Command;
  void SetParameters(CommandWords params) override;
  bool Exec() override;
  std::unique_ptr<Command> Create() const override { return Make<CommandSelect>(); }
  int GetNumber() const override { return -1; }
  bool HasNumber(int n) const override { return n == -1; }
  const std::vector<std::string>& Captions() const { return captions_; }
  const std::vector<std::string>& Labels() const { return labels_; }

 private:
  // Parallel lists: captions_[i] belongs to labels_[i]. Both grow together, so their sizes stay
  // equal.
  std::vector<std::string> captions_, labels_;
};

// The first word is the mode, the optional second its parameter.
class CommandPanel : public Command {
 public:
  using Command::Command;
  void SetParameters(CommandWords params) override;
  bool Exec() override;
  std::unique_ptr<Command> Create() const override { return Make<CommandPanel>(); }
  int GetMode() const { return mode_; }
  int GetParam() const { return param_; }

 private:
  // A line without words runs as mode 0 with the default fade.
  int mode_ = 0;
  // Also -1 when the line gives only a mode, which keeps an omitted parameter apart from a written
  // 0.
  int param_ = -1;
};
