// Reads arbitrary bytes as a compressed line file: as a save file (header, then
// lines through the save stream) and as a plain one (lines through the
// inflator). Every line read must respect the cap.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fuzz/FuzzFiles.h"
#include "runtime/io/ZInflator.h"
#include "runtime/stores/ScriptLoad.h"
#include "runtime/stores/VariableStore.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string path = fuzz_files::Put("lines.sav", data, size);
  if (path.empty()) return 0;
  {
    ScriptLoad load;
    std::string identifier, line;
    if (load.Open(path, identifier)) {
      VariableStore story;
      story.ReadFrom(load);
      while (load.ReadLine(line))
        if (line.size() > ScriptLoad::kMaxLineBytes) std::abort();
      if (line.size() > ScriptLoad::kMaxLineBytes) std::abort();
    }
  }
  ZInflator in;
  if (!in.Open(path.c_str())) return 0;
  std::string line;
  for (int32_t taken; (taken = in.ReadLine(line)) >= 0;)
    if (line.size() > ZInflator::kMaxLineBytes || taken != static_cast<int32_t>(line.size()) + 1) std::abort();
  if (line.size() > ZInflator::kMaxLineBytes) std::abort();
  return 0;
}
