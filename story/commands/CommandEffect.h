// ".effect <method> <file> <count> <speed>": starts or ends a full-screen
// effect through the engine; every word is optional (empty, -1).
#pragma once
#include <string>

#include "story/script/Command.h"

class CommandEffect : public Command {
 public:
  using Command::Command;
  void SetParameters(CommandWords params) override;
  bool Exec() override;
  std::unique_ptr<Command> Create() const override { return Make<CommandEffect>(); }
  const std::string& GetMethod() const { return method_; }
  const std::string& GetFile() const { return file_; }
  int GetCount() const { return count_; }
  int GetSpeed() const { return speed_; }

 private:
  std::string method_, file_;
  int count_ = -1;
  int speed_ = -1;
};
