/*
 * Positions, measures and closes a host descriptor for the reader and writer classes, which fill
 * in fd_ themselves; -1 there means closed, and the calls that use the descriptor test for it
 * first.
 */
#include "runtime/io/FileBase.h"

#include <sys/stat.h>
#include <unistd.h>

bool FileBase::Seek(uint64_t position) {
  // off_t is signed, so a position above INT64_MAX would turn negative in the cast.
  if (fd_ < 0 || position > static_cast<uint64_t>(INT64_MAX)) return false;
  return lseek(fd_, static_cast<off_t>(position), SEEK_SET) >= 0;
}

int64_t FileBase::Tell() {
  if (fd_ < 0) return -1;
  const off_t p = lseek(fd_, 0, SEEK_CUR);
  return p < 0 ? -1 : static_cast<int64_t>(p);
}

bool FileBase::Open(const std::string&) { return true; }

void FileBase::Close() {
  if (fd_ >= 0) {
    ::close(fd_);
    fd_ = -1;
  }
}

uint32_t FileBase::Size() { return static_cast<uint32_t>(Size64()); }

uint64_t FileBase::Size64() {
  struct stat st;
  if (fd_ < 0 || fstat(fd_, &st) != 0) return 0;
  return static_cast<uint64_t>(st.st_size);
}

std::string FileBase::HostPath(const std::string& path) {
  std::string host = path;
  for (char& c : host)
    if (c == '\\') c = '/';
  return host;
}
