// A scratch folder for fuzz targets that read and write real files, removed at
// exit; memory-backed when the system has one, since every input touches it.
#pragma once
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace fuzz_files {

// Removes the folder at exit: the targets' scratch folder, and any that a
// fixture kept for the whole process made (such a fixture is never
// destroyed, so its own removal never runs).
inline void RemoveAtExit(const std::string& folder) {
  static std::vector<std::string> folders;
  static const bool registered = [] {
    std::atexit([] {
      std::error_code ignored;
      for (const std::string& f : folders) std::filesystem::remove_all(f, ignored);
    });
    return true;
  }();
  (void)registered;
  folders.push_back(folder);
}

inline const std::string& Directory() {
  static const std::string dir = [] {
    std::error_code none;
    const auto base = std::filesystem::is_directory("/dev/shm", none) ? std::filesystem::path("/dev/shm")
                                                                       : std::filesystem::temp_directory_path();
    std::string pattern = (base / "quillmo-fuzz-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) std::abort();
    RemoveAtExit(pattern);
    return pattern + "/";
  }();
  return dir;
}

// Puts the bytes into the named file of the folder; its path, or "" on failure.
inline std::string Put(const std::string& name, const uint8_t* data, size_t size) {
  const std::string path = Directory() + name;
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return "";
  const bool ok = std::fwrite(data, 1, size, file) == size;
  return std::fclose(file) == 0 && ok ? path : "";
}

}  // namespace fuzz_files
