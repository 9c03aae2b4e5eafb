// ".select <caption:label>...": up to four choices, each split at its last
// ":"; a word without ":" is skipped. Its number is always -1.
#pragma once
#include <string>
#include <vector>

#include "story/script/Command.h"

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
  std::vector<std::string> captions_, labels_;
};
