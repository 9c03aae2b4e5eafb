// ".effect", ".vscroll", ".hscroll", ".scroll", ".wscroll", ".endScroll" and
// ".shakeScreen": each hands its words to one engine operation; the motion is
// the engine's per-pass step.
#pragma once
#include <string>
#include <vector>

#include "story/script/Command.h"

// Takes up to four words in the order method, file, count, speed. A shorter line keeps the initial
// value of each field it does not reach: with two words, count and speed stay -1.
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
  // The engine receives -1 for a count or speed that the line leaves out.
  int count_ = -1;
  int speed_ = -1;
};

// ".vscroll" (vertical) and ".hscroll" (horizontal): target (0), speed (10).
class CommandVScroll : public Command {
 public:
  using Command::Command;
  void SetParameters(CommandWords params) override;
  bool Exec() override;
  std::unique_ptr<Command> Create() const override { return Make<CommandVScroll>(); }
  int GetTarget() const { return target_; }
  int GetSpeed() const { return speed_; }

 protected:
  // Protected because CommandHScroll::Exec passes the same two fields to its own operation.
  int target_ = 0;
  int speed_ = 10;
};

// Reuses the parser and fields of CommandVScroll. Create is overridden along with Exec, since the
// inherited one would make a vertical scroll.
class CommandHScroll : public CommandVScroll {
 public:
  using CommandVScroll::CommandVScroll;
  bool Exec() override;
  std::unique_ptr<Command> Create() const override { return Make<CommandHScroll>(); }
};

// Moves on both axes in one line: x (0), y (0), speed (10). A line with the single word 100 gives
// x 100, y 0 and speed 10.
class CommandScroll : public Command {
 public:
  using Command::Command;
  void SetParameters(CommandWords params) override;
  bool Exec() override;
  std::unique_ptr<Command> Create() const override { return Make<CommandScroll>(); }
  int GetX() const { return x_; }
  int GetY() const { return y_; }
  int GetSpeed() const { return speed_; }

 private:
  int x_ = 0, y_ = 0, speed_ = 10;
};

// Needs both cycle and step; with fewer words the initial 800 and 10 stay, and words after the
// second are ignored.
class CommandWScroll : public Command {
 public:
  using Command::Command;
  void SetParameters(CommandWords params) override;
  bool Exec() override;
  std::unique_ptr<Command> Create() const override { return Make<CommandWScroll>(); }
  int GetCycle() const { return cycle_; }
  int GetStep() const { return step_; }

 private:
  int cycle_ = 800, step_ = 10;
};

// Needs one word, read as a boolean. Without it the error is reported and immediate_ stays false.
class CommandEndScroll : public Command {
 public:
  using Command::Command;
  void SetParameters(CommandWords params) override;
  bool Exec() override;
  std::unique_ptr<Command> Create() const override { return Make<CommandEndScroll>(); }
  bool GetImmediate() const { return immediate_; }

 private:
  bool immediate_ = false;
};

// Takes exactly three words: type, amplitude, duration. The type is kept as text and handed on
// unchecked.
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
