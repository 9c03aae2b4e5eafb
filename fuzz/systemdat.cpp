// Loads arbitrary bytes as "system.dat", enciphered and plain, and checks that
// whatever loads saves and reloads to the same variables.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fuzz/FuzzFiles.h"
#include "runtime/stores/VariableStore.h"

namespace {
void Check(const uint8_t* data, size_t size, bool enciphered) {
  static const char kKey[] = "tesvor";
  if (fuzz_files::Put("system.dat", data, size).empty()) return;

  VariableStore store(fuzz_files::Directory(), "system.dat");
  store.SetEncrypted(true);
  // The length 6 leaves the array's terminating zero out of the key.
  if (enciphered) store.SetKey(kKey, 6);
  // A load that doesn't return 1 must leave no entries behind; a half-filled store counts as a
  // failure.
  if (store.Load() != 1) {
    if (!store.Entries().empty()) std::abort();
    return;
  }
  for (const auto& [name, value] : store.Entries())
    if (value.empty() || name.find_first_of("\t\n") != std::string::npos ||
        value.find_first_of("\t\n") != std::string::npos)
      std::abort();
  // This is a separate copy, so the Insert and Remove that follow can't change what the reloaded
  // entries are compared with.
  const auto loaded = store.Entries();
  store.Insert("\x01", "x");
  store.Remove("\x01");
  if (store.Save() != 1) std::abort();
  VariableStore again(fuzz_files::Directory(), "system.dat");
  again.SetEncrypted(true);
  if (enciphered) again.SetKey(kKey, 6);
  if (again.Load() != 1 || again.Entries() != loaded) std::abort();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Check(data, size, true);
  // The first pass may have saved over the file, so Check puts the input bytes there again before
  // it loads them as plain.
  Check(data, size, false);
  return 0;
}
