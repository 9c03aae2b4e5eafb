// ".wait", ".setTimer", ".waitTimer" (ticks of 10 ms) and ".pragma"
// (monologue blocks, skip permission, clearing a variable store).
#pragma once
#include <string>
#include <vector>

#include "story/script/Command.h"

class CommandWait : public Command {
 public:
  using Command::Command;
  void SetParameters(CommandWords params) override;
  bool Exec() override;
  std::unique_ptr<Command> Create() const override { return Make<CommandWait>(); }
  int GetTicks() const { return ticks_; }
  void SetTicks(int t) { ticks_ = t; }

 private:
  // A line without a word waits 0 ticks.
  int ticks_ = 0;
};

class CommandSetTimer : public Command {
 public:
  using Command::Command;
  void SetParameters(CommandWords params) override;
  bool Exec() override;
  std::unique_ptr<Command> Create() const override { return Make<CommandSetTimer>(); }
  int GetValue() const { return value_; }
  void SetValue(int v) { value_ = v; }

 private:
  // Ticks as given: SetValue makes no range check, so whoever reads the value has to expect a
  // negative one.
  int value_ = 0;
};

class CommandWaitTimer : public Command {
 public:
  using Command::Command;
  void SetParameters(CommandWords params) override;
  bool Exec() override;
  std::unique_ptr<Command> Create() const override { return Make<CommandWaitTimer>(); }
  int GetValue() const { return value_; }
  void SetValue(int v) { value_ = v; }

 private:
  int value_ = 0;
};

// Unlike the three commands above, this one declares its own constructor and leaves Create out of
// line.
class CommandPragma : public Command {
 public:
  explicit CommandPragma(ScriptEngineInterface* owner);
  ~CommandPragma() override;
  void SetParameters(CommandWords params) override;
  bool Exec() override;
  std::unique_ptr<Command> Create() const override;
  void Dump() const override;
  const std::string& GetPragmaticString() const { return pragmaticString_; }
  void SetPragmaticString(const std::string& s) { pragmaticString_ = s; }

 private:
  // SetPragmaticString replaces this text alone and leaves words_ as it was. GetPragmaticString
  // returns a reference to it, so a caller that needs the text after another set, or after the
  // command is gone, must copy it.
  std::string pragmaticString_;
  std::vector<std::string> words_;
};
