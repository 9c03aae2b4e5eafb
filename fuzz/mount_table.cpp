// The disc finder's readers over arbitrary bytes: the mount table, its
// escapes, the label links' escapes and the user-dirs file, and the finder
// itself over a table and a folder of label links made from the input (the
// bytes before the first NUL are the table, each line after it a link
// "name<TAB>target"). Nothing read grows beyond what it was read from, and
// every mount point found is absolute and holds no NUL.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/DesktopWallpaper.h"
#include "platform/VolumeFinder.h"

namespace {

constexpr size_t kMaxLinks = 16;

bool UsableMountPoint(const std::string& point) {
  return !point.empty() && point[0] == '/' && point.find('\0') == std::string::npos;
}

// One folder per process, emptied for each input and removed at exit.
struct WorkFolderOwner {
  WorkFolderOwner() {
    char name[] = "/tmp/quillmo-mount-fuzz-XXXXXX";
    const char* made = mkdtemp(name);
    if (made == nullptr) std::abort();
    path = made;
  }
  ~WorkFolderOwner() {
    std::error_code error;
    std::filesystem::remove_all(path, error);
  }
  std::filesystem::path path;
};

const std::filesystem::path& WorkFolder() {
  static const WorkFolderOwner folder;
  return folder.path;
}

void FindOverLinks(const std::string& table, const std::string& links) {
  const std::filesystem::path& work = WorkFolder();
  std::error_code error;
  std::filesystem::remove_all(work / "labels", error);
  std::filesystem::create_directories(work / "labels");
  std::ofstream(work / "mountinfo", std::ios::binary).write(table.data(), std::streamsize(table.size()));
  std::vector<std::string> labels = {"EMBERWIC"};
  size_t start = 0;
  while (start < links.size() && labels.size() <= kMaxLinks) {
    size_t end = links.find('\n', start);
    if (end == std::string::npos) end = links.size();
    const std::string line = links.substr(start, end - start);
    start = end + 1;
    const size_t tab = line.find('\t');
    if (tab == std::string::npos || tab == 0 || tab > 200) continue;
    const std::string name = line.substr(0, tab), target = line.substr(tab + 1);
    if (name == "." || name == ".." || name.find('/') != std::string::npos || name.find('\0') != std::string::npos ||
        target.empty() || target.size() > 1024 || target.find('\0') != std::string::npos)
      continue;
    if (symlink(target.c_str(), (work / "labels" / name).c_str()) == 0)
      labels.push_back(platform::UnescapeLabelLink(name));
  }
  platform::MountTableVolumeFinder::Sources sources;
  sources.mountTable = (work / "mountinfo").string();
  sources.labelFolder = (work / "labels").string();
  sources.mediaFolders = {"/media/fuzz"};
  platform::MountTableVolumeFinder finder(sources);
  for (const std::string& label : labels)
    if (std::optional<std::string> found = finder.FindVolumeByLabel(label); found && !UsableMountPoint(*found))
      std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  for (const platform::MountEntry& e : platform::ParseMountInfo(text)) {
    if (e.mountPoint.size() > platform::kMaxLineBytes || e.source.size() > platform::kMaxLineBytes) std::abort();
    if (e.fsType.empty() || e.source.empty() || !UsableMountPoint(e.mountPoint)) std::abort();
  }
  if (platform::UnescapeMountField(text).size() > text.size()) std::abort();
  if (platform::UnescapeLabelLink(text).size() > text.size()) std::abort();
  const std::string folder = platform::PicturesFolderFromUserDirs(text, "/home/fuzz");
  if (!folder.empty() && folder[0] != '/') std::abort();
  const size_t nul = text.find('\0');
  FindOverLinks(text.substr(0, nul), nul == std::string::npos ? std::string() : text.substr(nul + 1));
  return 0;
}
