// Loads arbitrary bytes as scripts of the script archive (the main script
// "test.sc" and two more it may include or chain to, cut at "\n=====\n") and
// runs the story on a headless engine for a bounded number of passes: it must
// go on or end cleanly, and a pool's positions must stay in range.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "fuzz/FuzzArchives.h"
#include "fuzz/FuzzFiles.h"
#include "runtime/archive/Archives.h"
#include "runtime/archive/PazWriter.h"
#include "runtime/base/CMultimediaTimer.h"
#include "runtime/base/quillmoFDConstants.h"
#include "runtime/stores/VariableStore.h"
#include "story/engine/ScriptEngine.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz_files::PrepareArchives();
  static CMultimediaTimer timer(10, false);

  const std::string text(reinterpret_cast<const char*>(data), size);
  const char* const names[] = {"test.sc", "a.sc", "b.sc"};
  std::vector<PazWriterEntry> entries;
  size_t start = 0;
  for (const char* name : names) {
    const size_t cut = text.find("\n=====\n", start);
    const std::string part = text.substr(start, cut == std::string::npos ? std::string::npos : cut - start);
    entries.push_back({name, std::vector<uint8_t>(part.begin(), part.end())});
    if (cut == std::string::npos) break;
    start = cut + 7;
  }
  GetArchive(0)->Close();
  std::string error;
  if (!WritePazPart(fuzz_files::Directory() + "scr.paz", entries, PazWriterOptions{}, &error)) return 0;
  if (!GetArchive(0)->Open((fuzz_files::Directory() + "scr").c_str())) return 0;

  VariableStore global, local;
  ScriptEngine engine(&global, &local, nullptr, nullptr, false);
  if (!engine.LoadScript("test.sc")) return 0;
  ScriptPool* pool = engine.GetPool();
  for (const auto& [label, position] : pool->Labels())
    if (position < 0 || position >= pool->CommandCount()) std::abort();
  for (int i = 0; i < pool->CommandCount(); ++i) {
    const int p = pool->GetCommand(i)->GetPreloadIndex();
    if (p != -1 && (p <= i || p >= pool->CommandCount())) std::abort();
  }
  // Every wait is finite: ticks run on, so a story only stays for its waits.
  for (int pass = 0; pass < 2000 && engine.Exec(-1); ++pass) timer.Advance(200);
  return 0;
}
