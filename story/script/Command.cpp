/*
 * Gives a script command its storage, its do-nothing defaults and its error reporting. operator
 * new takes memory from the arena in force, or the heap without one, and marks the block with its
 * origin; operator delete reads that mark, so the two must change together. The virtual defaults
 * report success or "none", which lets a command override only what it needs.
 */
#include "story/script/Command.h"

#include <cstdarg>
#include <cstdio>

#include <new>

#include "platform/DebugOutput.h"
#include "platform/Platform.h"
#include "story/script/CommandArena.h"

namespace {
// Each command is preceded by one aligned word that tells where it lives.
constexpr std::size_t kHeader = alignof(std::max_align_t);
enum Origin : unsigned char { kHeap = 0, kArena = 1 };
}  // namespace

// The object starts kHeader bytes into the block, a full alignment step, so it stays aligned for
// any type while the byte at the block's start holds the origin. With a kHeader of 16, a command
// of 40 bytes asks for 56.
void* Command::operator new(std::size_t size) {
  CommandArena* arena = CommandArena::Current();
  auto* block = static_cast<unsigned char*>(arena != nullptr ? arena->Allocate(size + kHeader)
                                                              : ::operator new(size + kHeader));
  block[0] = arena != nullptr ? kArena : kHeap;
  return block + kHeader;
}

// The mark decides, not the arena now in force: a command may be deleted after its Scope has ended
// or inside another one.
void Command::operator delete(void* p) {
  if (p == nullptr) return;
  unsigned char* block = static_cast<unsigned char*>(p) - kHeader;
  // Arena memory goes with the arena.
  if (block[0] == kHeap) ::operator delete(block);
}

void Command::SetParameters(CommandWords) {}

int Command::NumberAt(CommandWords words, std::size_t i, int defaultValue) {
  return i < words.size() ? ScriptEngineInterface::parseInt(words[i], defaultValue) : defaultValue;
}
bool Command::Exec() { return true; }
bool Command::Preload() { return true; }
std::unique_ptr<Command> Command::Duplicate() const { return nullptr; }
// -1 means no index, and the setter drops its argument, so a command that keeps an index overrides
// both.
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
