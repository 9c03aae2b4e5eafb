// Loads arbitrary bytes as a ".tbr" file: a damaged file leaves every mark
// clear, a good one saves and loads back to the same marks.
#include <cstdint>
#include <cstdlib>

#include "fuzz/FuzzFiles.h"
#include "story/script/ScriptPool.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string path = fuzz_files::Put("test.tbr", data, size);
  if (path.empty()) return 0;
  ScriptPool pool(nullptr);
  pool.SetReadMarksPath(path);
  const bool loaded = pool.LoadReadMarks();
  if (pool.ReadMarksDirty()) std::abort();
  if (!loaded) {
    for (int n = 0; n < 65536; ++n)
      if (pool.IsRead(n)) std::abort();
    return 0;
  }
  const bool first = pool.IsRead(0);
  pool.SetReadMark(0, !first);
  if (!pool.SaveReadMarks()) std::abort();
  ScriptPool again(nullptr);
  again.SetReadMarksPath(path);
  if (!again.LoadReadMarks() || again.IsRead(0) == first) std::abort();
  for (int n = 1; n < 65536; ++n)
    if (again.IsRead(n) != pool.IsRead(n)) std::abort();
  return 0;
}
