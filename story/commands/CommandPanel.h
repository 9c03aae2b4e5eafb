// ".panel <mode> <parameter>": the message panel's mode and fade (-1).
#pragma once
#include "story/script/Command.h"

class CommandPanel : public Command {
 public:
  using Command::Command;
  void SetParameters(CommandWords params) override;
  bool Exec() override;
  std::unique_ptr<Command> Create() const override { return Make<CommandPanel>(); }
  PanelMode GetMode() const { return PanelModeOf(mode_); }
  int GetParam() const { return param_; }

 private:
  // A line without words runs as mode 0 with the default fade.
  int mode_ = 0;
  int param_ = -1;
};
