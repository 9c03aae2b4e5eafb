// ".overlay <bg> <st>": the blend pictures laid over the background and the
// stands. CommandScreen shares the words.
#pragma once
#include <string>

#include "story/script/Command.h"

// ".overlay" and, with screen set, ".screen": a background and a stand gradient.
class CommandOverlay : public Command {
 public:
  using Command::Command;
  void SetParameters(CommandWords params) override;
  bool Exec() override;
  std::unique_ptr<Command> Create() const override { return Make<CommandOverlay>(); }
  const std::string& GetBGFilename() const { return bgFilename_; }
  void SetBGFilename(const std::string& name) { bgFilename_ = name; }
  const std::string& GetSTFilename() const { return stFilename_; }
  void SetSTFilename(const std::string& name) { stFilename_ = name; }

 protected:
  virtual const char* Name() const { return "CommandOverlay"; }
  std::string bgFilename_, stFilename_;
};
