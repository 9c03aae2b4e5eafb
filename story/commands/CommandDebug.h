// ".debug <text>": a note in the script; running it does nothing.
#pragma once
#include <string>

#include "story/script/Command.h"

class CommandDebug : public Command {
 public:
  using Command::Command;
  void SetParameters(CommandWords params) override;
  std::unique_ptr<Command> Create() const override { return Make<CommandDebug>(); }
  const std::string& GetText() const { return text_; }
  void SetText(const std::string& t) { text_ = t; }

 private:
  std::string text_;
};
