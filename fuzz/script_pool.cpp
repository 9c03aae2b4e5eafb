// Loads arbitrary bytes as scripts of the script archive (the main script
// "test.sc" and five more it may include or chain to, cut at "\n=====\n"; a
// line "+N x.sc" stands for N lines "#include x.sc", so a short input grows a
// wide or deep include tree) and runs the story on a headless engine for a
// bounded number of passes: it must go on or end cleanly, a pool's positions
// must stay in range, and a load must stay within the pool's caps and a few
// seconds whatever its includes. Every input is loaded, up to the pool's caps
// and past them: a tree refused for its size must be refused in that time.
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "fuzz/FuzzArchives.h"
#include "fuzz/FuzzFiles.h"
#include "fuzz/FuzzSystemPictures.h"
#include "runtime/archive/Archives.h"
#include "runtime/archive/PazWriter.h"
#include "runtime/base/CMultimediaTimer.h"
#include "runtime/base/quillmoFDConstants.h"
#include "runtime/stores/VariableStore.h"
#include "story/engine/ScriptEngine.h"

namespace {

// "+N name" becomes N include lines of name (N up to 999).
std::vector<uint8_t> ExpandIncludes(const std::string& part) {
  std::string out;
  size_t start = 0;
  while (start <= part.size()) {
    size_t end = part.find('\n', start);
    if (end == std::string::npos) end = part.size();
    const std::string line = part.substr(start, end - start);
    int count = 0;
    size_t i = 1;
    while (line.size() > 1 && line[0] == '+' && i < line.size() && i < 4 && line[i] >= '0' && line[i] <= '9')
      count = count * 10 + (line[i++] - '0');
    if (count > 0 && i < line.size() && line[i] == ' ') {
      for (int k = 0; k < count; ++k) out += "#include " + line.substr(i + 1) + "\n";
    } else {
      out += line + "\n";
    }
    start = end + 1;
  }
  return std::vector<uint8_t>(out.begin(), out.end());
}

// Passes of the story an input: each waits 200 ticks, a chain loads the next
// script; the story's commands are reached in far fewer.
constexpr int kMaxPasses = 500;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz_files::PrepareSystemPictures();
  static CMultimediaTimer timer(10, false);

  const std::string text(reinterpret_cast<const char*>(data), size);
  const char* const names[] = {"test.sc", "a.sc", "b.sc", "c.sc", "d.sc", "e.sc"};
  std::vector<PazWriterEntry> entries;
  size_t start = 0;
  for (const char* name : names) {
    const size_t cut = text.find("\n=====\n", start);
    const std::string part = text.substr(start, cut == std::string::npos ? std::string::npos : cut - start);
    entries.push_back({name, ExpandIncludes(part)});
    if (cut == std::string::npos) break;
    start = cut + 7;
  }
  // Enciphered and read as the player reads its scripts, so that what each
  // entry opened costs is counted in the time a load takes.
  static ArchiveKeyObjects keys;
  static const bool configured = [] {
    keys.Build(CurrentKeys());
    ConfigureArchive(*GetArchive(ArchiveId::kScripts), ArchiveNumber(ArchiveId::kScripts), keys);
    return true;
  }();
  (void)configured;
  PazWriterOptions options;
  options.indexKey = CurrentKeys().index[ArchiveNumber(ArchiveId::kScripts)].data();
  options.entryKey = CurrentKeys().entry[ArchiveNumber(ArchiveId::kScripts)].data();
  std::string error;
  if (!WritePazPart(fuzz_files::Directory() + "scr.paz", entries, options, &error)) return 0;
  // Closed as the input ends: what an input allocates it frees, or libFuzzer
  // runs it again to look for a leak.
  struct OpenScripts {
    bool open = GetArchive(ArchiveId::kScripts)->Open((fuzz_files::Directory() + "scr").c_str());
    ~OpenScripts() { GetArchive(ArchiveId::kScripts)->Close(); }
  } scripts;
  if (!scripts.open) return 0;

  VariableStore global, local;
  global.SetFile(fuzz_files::Directory(), "global.txt");  // written as the engine ends
  ScriptEngine engine(&global, &local, nullptr, nullptr, false);
  // <chrono> does not compile with the Shift-JIS literals: processor time.
  const std::clock_t began = std::clock();
  const bool loaded = engine.LoadScript("test.sc");
  // A tree refused at the caps takes about a tenth of a second: two leave
  // room for a sanitizer's build, not for a refusal that costs seconds.
  if (std::clock() - began > 2 * CLOCKS_PER_SEC) std::abort();
  if (!loaded) return 0;
  ScriptPool* pool = engine.GetPool();
  if (pool->CommandCount() > ScriptPool::kMaxCommands || pool->ParsedBytes() > ScriptPool::kMaxParsedBytes ||
      pool->OverBudget())
    std::abort();
  for (const auto& [label, position] : pool->Labels())
    if (position < 0 || position >= pool->CommandCount()) std::abort();
  for (int i = 0; i < pool->CommandCount(); ++i) {
    const int p = pool->GetCommand(i)->GetPreloadIndex();
    if (p != -1 && (p <= i || p >= pool->CommandCount())) std::abort();
  }
  // Every wait is finite: ticks run on, so a story only stays for its waits.
  for (int pass = 0; pass < kMaxPasses && engine.Exec(-1); ++pass) timer.Advance(200);
  return 0;
}
