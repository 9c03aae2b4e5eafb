// A whole file read as an expert reads one it compares with a kept copy:
// open, fstat, one read into a reused buffer, close. The peer of a page that
// reads its files whole and compares them.
#pragma once
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <string>
#include <vector>

namespace bench_pictures {

// False on any failure.
inline bool ReadWholeFile(const std::string& path, std::vector<uint8_t>& bytes) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st;
  bool ok = ::fstat(fd, &st) == 0;
  if (ok) {
    bytes.resize(size_t(st.st_size));
    ok = ::read(fd, bytes.data(), bytes.size()) == st.st_size;
  }
  ::close(fd);
  return ok;
}

}  // namespace bench_pictures
