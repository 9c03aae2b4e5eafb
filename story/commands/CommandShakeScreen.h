// ".shakeScreen <kind> <amplitude> <duration>": shakes the screen; exactly
// three words, otherwise it runs as an empty kind with 0 and 0.
#pragma once
#include <string>

#include "story/script/Command.h"

class CommandShakeScreen : public Command {
 public:
  using Command::Command;
  void SetParameters(CommandWords params) override;
  bool Exec() override;
  std::unique_ptr<Command> Create() const override { return Make<CommandShakeScreen>(); }
  const std::string& GetType() const { return type_; }
  int GetAmplitude() const { return amplitude_; }
  int GetDuration() const { return duration_; }

 private:
  std::string type_;
  int amplitude_ = 0, duration_ = 0;
};
