// ".message <number> <voice> <speaker> <text>": a numbered message; the
// engine shows it and marks it read. Exactly four words; with any other
// count the line runs as message -1, which shows an empty message and
// touches no read mark.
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
  int number_ = -1;
  std::string voice_, speaker_, text_;
};
