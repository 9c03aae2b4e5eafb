// Fixtures that are slow to make (pictures written as PNG files, archives
// packed and enciphered) made once per build and read by every later test
// process, instead of made again in each one.
//
// Each is stored under a key worked out from everything it is made of, in a
// folder of the build tree named after the running test program and its
// identity (size and time of change): a rebuilt program, whose writers may
// have changed, starts a fresh folder and removes its own older ones, and one
// build never reads another's. Makers of the same key in several processes
// at once take turns on a lock file: the first makes it, the others wait
// and then read it. A fixture is written to a temporary name and renamed, so
// a reader never sees half of one; when the cache cannot be used (no build
// tree, a failed write) the fixture is made in place, as before.
//
// Header only: it needs QUILLMO_BINARY_DIR, which every test program has.
#pragma once
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <system_error>
#include <vector>

namespace fixture_cache {

// A 64-bit hash of a sequence of parts, eight bytes at a time.
class Key {
 public:
  Key& Add(const void* data, size_t size) {
    const auto* p = static_cast<const uint8_t*>(data);
    Mix(size);
    size_t i = 0;
    for (; i + 8 <= size; i += 8) {
      uint64_t word;
      std::memcpy(&word, p + i, 8);
      Mix(word);
    }
    uint64_t tail = 0;
    for (size_t k = 0; i < size; ++i, ++k) tail |= uint64_t(p[i]) << (8 * k);
    Mix(tail);
    return *this;
  }
  Key& Add(const std::string& text) { return Add(text.data(), text.size()); }
  Key& Add(const std::vector<uint8_t>& bytes) { return Add(bytes.data(), bytes.size()); }
  Key& Add(uint64_t number) {
    Mix(number);
    return *this;
  }
  std::string Text() const {
    static const char digits[] = "0123456789abcdef";
    std::string s;
    for (uint64_t v : {a_, b_})
      for (int shift = 60; shift >= 0; shift -= 4) s += digits[(v >> shift) & 0xF];
    return s;
  }

 private:
  void Mix(uint64_t v) {
    a_ = (a_ ^ v) * 0x100000001B3ull;
    a_ ^= a_ >> 29;
    b_ = (b_ + v) * 0x9E3779B97F4A7C15ull;
    b_ ^= b_ >> 31;
  }
  uint64_t a_ = 0xCBF29CE484222325ull, b_ = 0x84222325CBF29CE4ull;
};

// The running program's cache folder, made (and its older ones removed) on
// the first call; empty where it cannot be made.
inline const std::filesystem::path& Folder() {
  static const std::filesystem::path folder = [] {
    namespace fs = std::filesystem;
    std::error_code e;
    const fs::path exe = fs::read_symlink("/proc/self/exe", e);
    struct stat s {};
    if (e || stat("/proc/self/exe", &s) != 0) return fs::path();
    const std::string program = exe.filename().string();
    const std::string id = Key().Add(uint64_t(s.st_size)).Add(uint64_t(s.st_mtim.tv_sec)).Add(uint64_t(s.st_mtim.tv_nsec)).Text();
    const fs::path root = fs::path(QUILLMO_BINARY_DIR) / "test-fixtures";
    const fs::path mine = root / (program + "-" + id);
    if (!fs::is_directory(mine, e)) {
      fs::create_directories(root, e);
      for (const auto& entry : fs::directory_iterator(root, e)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind(program + "-", 0) == 0 && name.size() == program.size() + 1 + id.size() && name != mine.filename())
          fs::remove_all(entry.path(), e);
      }
      fs::create_directories(mine, e);
    }
    return fs::is_directory(mine, e) ? mine : fs::path();
  }();
  return folder;
}

// Holds an exclusive lock on a file for its lifetime.
class Lock {
 public:
  explicit Lock(const std::filesystem::path& file) : fd_(open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644)) {
    if (fd_ >= 0) flock(fd_, LOCK_EX);
  }
  ~Lock() {
    if (fd_ >= 0) close(fd_);
  }
  Lock(const Lock&) = delete;
  Lock& operator=(const Lock&) = delete;

 private:
  int fd_;
};

inline std::vector<uint8_t> ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// The bytes stored under key (name: what they are, for a person looking in
// the folder), made with make when they are not there yet.
inline std::vector<uint8_t> Bytes(const std::string& name, const Key& key,
                                  const std::function<std::vector<uint8_t>()>& make) {
  namespace fs = std::filesystem;
  if (Folder().empty()) return make();
  const fs::path file = Folder() / (name + "-" + key.Text());
  std::error_code e;
  Lock lock(fs::path(file) += ".lock");
  if (fs::is_regular_file(file, e)) return ReadFile(file);
  std::vector<uint8_t> bytes = make();
  const fs::path temporary = fs::path(file) += ".part";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    if (!out.flush()) return bytes;
  }
  fs::rename(temporary, file, e);
  return bytes;
}

// A folder of files stored under key, filled by make (which gets the folder
// to write into and says whether all went well) when it is not there yet;
// the files are then linked (or copied) into target. False where neither the
// cache nor make gave the files.
inline bool Files(const std::string& name, const Key& key, const std::filesystem::path& target,
                  const std::function<bool(const std::filesystem::path&)>& make) {
  namespace fs = std::filesystem;
  if (Folder().empty()) return make(target);
  const fs::path folder = Folder() / (name + "-" + key.Text());
  std::error_code e;
  {
    Lock lock(fs::path(folder) += ".lock");
    if (!fs::is_directory(folder, e)) {
      const fs::path temporary = fs::path(folder) += ".part";
      fs::remove_all(temporary, e);
      fs::create_directories(temporary, e);
      if (!make(temporary)) {
        fs::remove_all(temporary, e);
        return make(target);
      }
      fs::rename(temporary, folder, e);
      if (e) return make(target);
    }
  }
  for (const auto& entry : fs::directory_iterator(folder, e)) {
    const fs::path to = target / entry.path().filename();
    std::error_code linked;
    fs::remove(to, linked);
    fs::create_hard_link(entry.path(), to, linked);
    if (linked && !fs::copy_file(entry.path(), to, fs::copy_options::overwrite_existing, linked)) return make(target);
  }
  return !e;
}

}  // namespace fixture_cache
