// ".playVoice <file>": plays a voice.
#pragma once
#include <string>

#include "story/script/Command.h"

// Words after the first are ignored. A line without words reports an error and still runs, with an
// empty file name.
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
