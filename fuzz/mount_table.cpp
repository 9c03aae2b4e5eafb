// The disc finder's readers over arbitrary bytes: the mount table, its
// escapes, the label links' escapes and the user-dirs file. Nothing read
// grows beyond what it was read from, and what is found is absolute.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/DesktopWallpaper.h"
#include "platform/VolumeFinder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  for (const platform::MountEntry& e : platform::ParseMountInfo(text)) {
    if (e.mountPoint.size() > platform::kMaxLineBytes || e.source.size() > platform::kMaxLineBytes) std::abort();
    if (e.fsType.empty() || e.mountPoint.empty() || e.source.empty()) std::abort();
  }
  if (platform::UnescapeMountField(text).size() > text.size()) std::abort();
  if (platform::UnescapeLabelLink(text).size() > text.size()) std::abort();
  const std::string folder = platform::PicturesFolderFromUserDirs(text, "/home/fuzz");
  if (!folder.empty() && folder[0] != '/') std::abort();
  return 0;
}
