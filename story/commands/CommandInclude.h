// "#include <entry>": parses the named entry of the script archive into the
// including pool while it loads (OnLoad), so its commands follow this one.
// A cycle, too deep a nesting or a bad name is logged and the line skipped.
// Running it does nothing.
#pragma once
#include <string>

#include "story/script/Command.h"

class CommandInclude : public Command {
 public:
  using Command::Command;
  void SetParameters(CommandWords params) override;
  bool Exec() override;
  std::unique_ptr<Command> Create() const override;
  bool OnLoad(ScriptPool* pool) override;
  void Dump() const override;
  const std::string& GetFilename() const { return filename_; }
  void SetFilename(const std::string& f) { filename_ = f; }

 private:
  std::string filename_;
};
