// ";...": a comment line; the pool makes one for every line that begins
// with ";", holding the whole line. Running it does nothing.
#pragma once
#include <string>

#include "story/script/Command.h"

class CommandComment : public Command {
 public:
  using Command::Command;
  void SetParameters(CommandWords params) override;
  std::unique_ptr<Command> Create() const override { return Make<CommandComment>(); }
  const std::string& GetText() const { return text_; }
  void SetText(const std::string& t) { text_ = t; }

 private:
  std::string text_;
};
