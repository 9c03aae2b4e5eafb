// Loads arbitrary bytes as "sysparams.txt" through the settings object and
// checks that the values are usable and that a save reads back the same.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fuzz/FuzzFiles.h"
#include "runtime/stores/quillmoFDParameters.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string path = fuzz_files::Put("sysparams.txt", data, size);
  if (path.empty()) return 0;

  quillmoFDParameters settings(fuzz_files::Directory());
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
