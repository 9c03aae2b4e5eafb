/*
 * Carries out the script lines that load other scripts, register labels, move the engine's
 * pointer, or end or chain the script. Labels enter the pool through OnLoad, and the jumps look
 * them up there through the owner when they run, so loading has to come before execution.
 * CommandEnd and CommandChain return false from Exec; the other Exec bodies here return true, even
 * when a jump finds no target.
 */
#include "story/commands/FlowCommands.h"

#include "platform/DebugOutput.h"
#include "runtime/stores/VariableStore.h"
#include "story/script/ScriptPool.h"

namespace {
const char kTooFew[] = "パラメータが不足しています";
}

CommandInclude::CommandInclude(ScriptEngineInterface* owner) : Command(owner) {
  DebugPrintf("CommandInclude::CommandInclude() is called.\n");
}
CommandInclude::~CommandInclude() { DebugPrintf("CommandInclude::~CommandInclude() is called.\n"); }

void CommandInclude::SetParameters(CommandWords p) {
  DebugPrintf("CommandInclude::SetParameters() is called.\n");
  if (p.empty()) {
    ReportError("CommandInclude::SetParameters( param ) : ERROR : %s\n", kTooFew);
    return;
  }
  filename_ = p[0];
}

// The file was already requested in OnLoad, so reaching the line at run time only logs.
bool CommandInclude::Exec() {
  DebugPrintf("CommandInclude::Exec() is called.\n");
  return true;
}

std::unique_ptr<Command> CommandInclude::Create() const {
  DebugPrintf("CommandInclude::Create() is called.\n");
  return Make<CommandInclude>();
}

// Loads whatever filename_ holds, so SetParameters or SetFilename must come first. False tells the
// caller that there was no pool or that the load failed.
bool CommandInclude::OnLoad(ScriptPool* pool) {
  DebugPrintf("CommandInclude::OnLoad() is called. file=%s\n", filename_.c_str());
  if (pool == nullptr) return false;
  if (!pool->LoadFromArchive(0, filename_.c_str(), true)) {
    DebugPrintf("CommandInclude::OnLoad() : ERROR : %s include failed.\n", filename_.c_str());
    return false;
  }
  return true;
}

void CommandInclude::Dump() const { DebugPrintf("CommandInclude::Dump() : filename=%s\n", filename_.c_str()); }

void CommandLabel::SetParameters(CommandWords p) {
  if (p.empty()) {
    ReportError("CommandLabel::SetParameters( param ) : ERROR : %s\n", kTooFew);
    return;
  }
  name_ = p[0];
}

// Succeeds without a pool too, unlike CommandInclude::OnLoad, which then returns false.
bool CommandLabel::OnLoad(ScriptPool* pool) {
  if (pool != nullptr) pool->AddLabel(name_, -1);
  return true;
}

void CommandGoto::SetParameters(CommandWords p) {
  if (p.empty()) {
    ReportError("CommandGoto::SetParameters( param ) : ERROR : %s\n", kTooFew);
    return;
  }
  label_ = p[0];
}

void CommandGoto::JumpTo(const std::string& label) const {
  ScriptEngineInterface* e = GetOwner();
  ScriptPool* pool = e != nullptr ? e->GetPool() : nullptr;
  // A non-null pool implies a non-null engine, so e needs no check of its own below.
  if (pool == nullptr) return;
  const int position = pool->FindLabel(label);
  // Position 0 is a valid target; a negative result means the label was not found.
  if (position >= 0) e->SetPointer(position);
}

bool CommandGoto::Exec() {
  JumpTo(label_);
  return true;
}

void CommandIf::SetParameters(CommandWords p) {
  // The words are left operand, operator, right operand and label; any other count leaves all four
  // fields as they were.
  if (p.size() != 4) {
    ReportError("CommandIf::SetParameters( param ) : ERROR : パラメータ数が正しくありません.\n");
    return;
  }
  leftOperand_ = p[0];
  op_ = p[1];
  rightOperand_ = p[2];
  jumpLabel_ = p[3];
}

bool CommandIf::Holds() const {
  ScriptEngineInterface* e = GetOwner();
  // A word that starts with a digit is a literal; any other is the name of a variable. An empty
  // word, or a name without an engine, gives empty text.
  auto resolve = [e](const std::string& word) {
    std::string text;
    if (!word.empty() && word[0] >= '0' && word[0] <= '9')
      text = word;
    else if (e != nullptr)
      e->GetVariableValue(word, text);
    return text;
  };
  const std::string l = resolve(leftOperand_), r = resolve(rightOperand_);
  // Ordering works on numbers, not text: 10 > 9 holds here, though "10" sorts before "9" as a
  // string.
  const int a = ScriptEngineInterface::parseInt(l, 0), b = ScriptEngineInterface::parseInt(r, 0);
  if (op_ == "!=") return a != b;
  if (op_ == "==") return a == b || l == r;
  if (op_ == ">") return a > b;
  if (op_ == "<") return a < b;
  if (op_ == ">=") return a >= b;
  if (op_ == "<=") return a <= b;
  // An unknown operator never holds, so Exec makes no jump.
  return false;
}

bool CommandIf::Exec() {
  if (Holds()) JumpTo(jumpLabel_);
  return true;
}

void CommandEnd::SetParameters(CommandWords p) {
  // Extra words are only reported; Exec does not look at them and ends the script all the same.
  if (!p.empty()) ReportError("CommandEnd::SetParameters( param ) : ERROR : パラメータが指定されました.\n");
}

bool CommandEnd::Exec() {
  if (GetOwner() != nullptr) GetOwner()->cmdif_End();
  // False even without an owner, in contrast to the commands that let the script go on.
  return false;
}

void CommandChain::SetParameters(CommandWords p) {
  if (p.empty()) {
    ReportError("CommandChain::SetParameters( param ) : ERROR : %s.\n", kTooFew);
    return;
  }
  nextScript_ = p[0];
}

bool CommandChain::Exec() {
  ScriptEngineInterface* e = GetOwner();
  if (e == nullptr) return false;
  // The engine is told of the chain first; the store is touched only if there is one.
  e->cmdif_Chain();
  // Saved before "NEXT" goes in, so the file never holds a pending chain.
  if (VariableStore* global = e->GetGlobalStore()) {
    global->Save();
    global->Insert("NEXT", nextScript_);
  }
  return false;
}

CommandExec::CommandExec(ScriptEngineInterface* owner) : Command(owner) {
  DebugPrintf("CommandExec::CommandExec() is called.\n");
}
CommandExec::~CommandExec() { DebugPrintf("CommandExec::~CommandExec() is called.\n"); }

void CommandExec::SetParameters(CommandWords p) {
  DebugPrintf("CommandExec::SetParameters() is called.\n");
  if (p.empty()) {
    ReportError("CommandExec::SetParameters( param ) : ERROR : %s\n", kTooFew);
    return;
  }
  execFunc_ = p[0];
  // The loop below appends, so an argument from an earlier call has to go first.
  execParam_.clear();
  for (size_t i = 1; i < p.size(); ++i) {
    // The space goes before each argument word but the first: the words f, a, b give function "f"
    // and argument "a b".
    if (i > 1) execParam_ += ' ';
    execParam_ += p[i];
  }
}

bool CommandExec::Exec() {
  DebugPrintf("CommandExec::Exec() is called.\n");
  if (GetOwner() != nullptr) GetOwner()->cmdif_Exec(execFunc_, execParam_);
  return true;
}

std::unique_ptr<Command> CommandExec::Create() const {
  DebugPrintf("CommandExec::Create() is called.\n");
  return Make<CommandExec>();
}

void CommandExec::Dump() const {
  DebugPrintf("CommandExec::Dump() : execFunc=<%s>, execParam=<%s>\n", execFunc_.c_str(), execParam_.c_str());
}

void CommandComment::SetParameters(CommandWords p) {
  if (p.empty()) {
    ReportError("CommandComment::SetParameters( param ) : ERROR : %s.\n", kTooFew);
    return;
  }
  // Only the first word is kept.
  text_ = p[0];
}

void CommandDebug::SetParameters(CommandWords p) {
  if (p.empty()) {
    ReportError("CommandDebug::SetParameters( param ) : ERROR : %s\n", kTooFew);
    return;
  }
  text_ = p[0];
}
