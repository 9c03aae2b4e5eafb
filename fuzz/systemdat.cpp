// Loads arbitrary bytes as "system.dat", enciphered and plain, and checks that
// whatever loads saves and reloads to the same variables.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "runtime/VariableStore.h"

namespace {
const std::string& Directory() {
  static const std::string dir = [] {
    // Memory-backed when the system has it: every load and save goes to disk.
    std::error_code none;
    const auto base = std::filesystem::is_directory("/dev/shm", none) ? std::filesystem::path("/dev/shm")
                                                                       : std::filesystem::temp_directory_path();
    std::string pattern = (base / "quillmo-fuzz-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) std::abort();
    return pattern + "/";
  }();
  static const bool cleanup = [] {
    std::atexit([] {
      std::error_code ignored;
      std::filesystem::remove_all(dir, ignored);
    });
    return true;
  }();
  (void)cleanup;
  return dir;
}

void Check(const uint8_t* data, size_t size, bool enciphered) {
  static const char kKey[] = "tesvor";
  const std::string path = Directory() + "system.dat";
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return;
  std::fwrite(data, 1, size, file);
  std::fclose(file);

  VariableStore store(Directory(), "system.dat");
  store.SetEncrypted(true);
  if (enciphered) store.SetKey(kKey, 6);
  if (store.Load() != 1) {
    if (!store.Entries().empty()) std::abort();
    return;
  }
  for (const auto& [name, value] : store.Entries())
    if (value.empty() || name.find_first_of("\t\n") != std::string::npos ||
        value.find_first_of("\t\n") != std::string::npos)
      std::abort();
  const auto loaded = store.Entries();
  store.Insert("\x01", "x");
  store.Remove("\x01");
  if (store.Save() != 1) std::abort();
  VariableStore again(Directory(), "system.dat");
  again.SetEncrypted(true);
  if (enciphered) again.SetKey(kKey, 6);
  if (again.Load() != 1 || again.Entries() != loaded) std::abort();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Check(data, size, true);
  Check(data, size, false);
  return 0;
}
