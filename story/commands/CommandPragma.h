// ".pragma <name>": "monologue" skips to the next "monologue_end",
// "skip_disable" and "skip_enable" forbid and allow skipping,
// "clear_global_variables" and "clear_local_variables" empty a store; any
// other name does nothing.
#pragma once
#include <string>
#include <vector>

#include "story/script/Command.h"

class CommandPragma : public Command {
 public:
  using Command::Command;
  void SetParameters(CommandWords params) override;
  bool Exec() override;
  std::unique_ptr<Command> Create() const override;
  void Dump() const override;
  const std::string& GetPragmaticString() const { return pragmaticString_; }
  void SetPragmaticString(const std::string& s) { pragmaticString_ = s; }

 private:
  std::string pragmaticString_;
  std::vector<std::string> words_;
};
