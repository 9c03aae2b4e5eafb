// ".message <number> <voice> <speaker> <text>": a numbered message; the
// engine shows it and marks it read. Exactly four words.
#pragma once
#include <string>

#include "story/script/Command.h"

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
