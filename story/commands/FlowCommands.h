// The commands that steer the script: "#include", ".label", ".goto", ".if",
// ".end", ".chain", ".exec", ";" and ".debug". Include and label act while
// the script loads (OnLoad); the others when the engine reaches them.
#pragma once
#include <string>
#include <vector>

#include "story/script/Command.h"

// Works at load time: OnLoad asks the pool to load the named script from the archive, and Exec has
// nothing left to do.
class CommandInclude : public Command {
 public:
  explicit CommandInclude(ScriptEngineInterface* owner);
  ~CommandInclude() override;
  void SetParameters(CommandWords params) override;
  bool Exec() override;
  std::unique_ptr<Command> Create() const override;
  bool OnLoad(ScriptPool* pool) override;
  void Dump() const override;
  const std::string& GetFilename() const { return filename_; }
  // Takes effect only if set before OnLoad, which reads the name once.
  void SetFilename(const std::string& f) { filename_ = f; }

 private:
  std::string filename_;
};

// Marks a jump target. It has no Exec of its own, because its work is done once OnLoad has given
// the name to the pool.
class CommandLabel : public Command {
 public:
  using Command::Command;
  void SetParameters(CommandWords params) override;
  std::unique_ptr<Command> Create() const override { return Make<CommandLabel>(); }
  bool OnLoad(ScriptPool* pool) override;
  const std::string& GetName() const { return name_; }
  // Does not rename a label that the pool already holds; OnLoad passes on the name as it is at
  // that moment.
  void SetName(const std::string& n) { name_ = n; }

 private:
  std::string name_;
};

// Keeps its target as text and looks it up at each Exec, not while parsing. A jump can therefore
// name a label that stands further down the script.
class CommandGoto : public Command {
 public:
  using Command::Command;
  void SetParameters(CommandWords params) override;
  bool Exec() override;
  std::unique_ptr<Command> Create() const override { return Make<CommandGoto>(); }
  const std::string& GetLabel() const { return label_; }
  void SetLabel(const std::string& l) { label_ = l; }

 protected:
  // Moves the engine to the label; a missing label changes nothing.
  void JumpTo(const std::string& label) const;

 private:
  std::string label_;
};

// Derives from CommandGoto for JumpTo alone. Its target is jumpLabel_; the inherited label_, with
// GetLabel and SetLabel, plays no part in its Exec.
class CommandIf : public CommandGoto {
 public:
  using CommandGoto::CommandGoto;
  void SetParameters(CommandWords params) override;
  bool Exec() override;
  std::unique_ptr<Command> Create() const override { return Make<CommandIf>(); }
  // Whether the comparison holds now.
  bool Holds() const;

 private:
  // The operands are stored as written and resolved in each call of Holds, so a variable changed
  // between two runs of the line is seen.
  std::string leftOperand_, op_, rightOperand_, jumpLabel_;
};

// Takes no words and keeps no state; Exec tells the engine to end and returns false.
class CommandEnd : public Command {
 public:
  using Command::Command;
  void SetParameters(CommandWords params) override;
  bool Exec() override;
  std::unique_ptr<Command> Create() const override { return Make<CommandEnd>(); }
};

// Ends this script in favour of another, whose name travels under "NEXT" in the global store.
class CommandChain : public Command {
 public:
  using Command::Command;
  void SetParameters(CommandWords params) override;
  bool Exec() override;
  std::unique_ptr<Command> Create() const override { return Make<CommandChain>(); }
  const std::string& GetNextScript() const { return nextScript_; }
  void SetNextScript(const std::string& s) { nextScript_ = s; }

 private:
  std::string nextScript_;
};

// Splits its line into a function name, the first word, and one argument string made of the rest.
class CommandExec : public Command {
 public:
  explicit CommandExec(ScriptEngineInterface* owner);
  ~CommandExec() override;
  void SetParameters(CommandWords params) override;
  bool Exec() override;
  std::unique_ptr<Command> Create() const override;
  void Dump() const override;
  const std::string& GetFunction() const { return execFunc_; }
  const std::string& GetArgument() const { return execParam_; }

 private:
  // execParam_ stays empty when the function name stands alone.
  std::string execFunc_, execParam_;
};

// Holds its text for GetText and overrides neither Exec nor OnLoad, so it adds no behaviour to the
// script.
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

// Stores its first word in the same way as CommandComment; the text is not printed by this class.
class CommandDebug : public Command {
 public:
  using Command::Command;
  void SetParameters(CommandWords params) override;
  std::unique_ptr<Command> Create() const override { return Make<CommandDebug>(); }
  const std::string& GetText() const { return text_; }
  void SetText(const std::string& t) { text_ = t; }

 private:
  std::string text_;
};
