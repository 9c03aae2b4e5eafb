#include "story/script/Command.h"

#include <cstdarg>
#include <cstdio>

#include "platform/DebugOutput.h"
#include "platform/Platform.h"

void Command::SetParameters(const std::vector<std::string>&) {}
bool Command::Exec() { return true; }
bool Command::Preload() { return true; }
std::unique_ptr<Command> Command::Duplicate() const { return nullptr; }
int Command::GetPreloadIndex() const { return -1; }
void Command::SetPreloadIndex(int) {}
int Command::GetNumber() const { return -1; }
void Command::SetNumber(int) {}
bool Command::OnLoad(ScriptPool*) { return true; }
bool Command::OnUnload(ScriptPool*) { return true; }
bool Command::HasNumber(int) const { return false; }
bool Command::Verify() const { return true; }
void Command::Dump() const {}

void Command::ReportError(const char* format, ...) const {
  char text[256];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  // A headless lint reads parse errors from the debug output.
  DebugPrintf("%s", text);
  if (owner_ != nullptr && owner_->GetPool() != nullptr) return;
  platform::Platform* p = platform::Current();
  if (p != nullptr && p->dialogs) p->dialogs->MessageBox(text, "スクリプトエラー", MB_OK);
}
