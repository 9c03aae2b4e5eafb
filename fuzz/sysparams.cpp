// Loads arbitrary bytes as "sysparams.txt" through the settings object and
// checks that the values are usable and that a save reads back the same.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "runtime/quillmoFDParameters.h"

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
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string path = Directory() + "sysparams.txt";
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return 0;
  std::fwrite(data, 1, size, file);
  std::fclose(file);

  quillmoFDParameters settings(Directory());
  if (settings.GetBgCacheCount() < 1 || settings.GetBgCacheCount() > 64) std::abort();
  if (settings.GetStCacheCount() < 1 || settings.GetStCacheCount() > 64) std::abort();
  if (settings.GetQuickSaveFileNumber() < 1 || settings.GetQuickSaveFileNumber() > 9) std::abort();
  if (settings.GetVolumeBGM() < 0 || settings.GetVolumeBGM() > 100) std::abort();
  if (settings.GetScrollDrawInterval() < 0) std::abort();

  if (!settings.Save()) std::abort();
  const auto saved = settings.store.Entries();
  ParameterStore reread;
  reread.SetFileName(path);
  if (!reread.Load()) std::abort();
  if (reread.Entries() != saved) std::abort();
  return 0;
}
