/*
 * Writes to a temporary file beside the target and renames it into place in Finish, so the path
 * keeps its old contents until the new ones are complete. The first failed write sticks in
 * failed_, and Finish then deletes the temporary file instead.
 */
#include "runtime/FileWriter.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <vector>

// A writer still open here is finished, not dropped; call Discard first to keep the old file.
FileWriter::~FileWriter() { Close(); }

bool FileWriter::Open(const std::string& path) {
  Discard();
  path_ = path;
  failed_ = false;
  const std::string host = HostPath(path);
  std::vector<char> name(host.begin(), host.end());
  const char suffix[] = ".tmpXXXXXX";
  // sizeof counts the terminating zero, which mkostemp needs.
  name.insert(name.end(), suffix, suffix + sizeof suffix);
  fd_ = mkostemp(name.data(), O_CLOEXEC);
  if (fd_ < 0) {
    failed_ = true;
    return false;
  }
  temporary_ = name.data();
  // mkostemp makes the file private; give it the usual permissions.
  const mode_t mask = umask(0);
  umask(mask);
  // A mask of 022 gives 0644.
  fchmod(fd_, 0666 & ~mask);
  return true;
}

int32_t FileWriter::Write(const void* buffer, uint32_t count) {
  if (fd_ < 0 || failed_ || (buffer == nullptr && count > 0) || count > INT32_MAX) {
    failed_ = true;
    return -1;
  }
  const uint8_t* p = static_cast<const uint8_t*>(buffer);
  uint32_t done = 0;
  while (done < count) {
    const ssize_t n = ::write(fd_, p + done, count - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      failed_ = true;
      return -1;
    }
    done += static_cast<uint32_t>(n);
  }
  return static_cast<int32_t>(count);
}

bool FileWriter::Finish() {
  if (fd_ < 0) return false;
  // The data must reach the disk before the rename makes it the file.
  if (!failed_ && fsync(fd_) != 0) failed_ = true;
  if (::close(fd_) != 0) failed_ = true;
  fd_ = -1;
  if (!failed_ && std::rename(temporary_.c_str(), HostPath(path_).c_str()) != 0) failed_ = true;
  if (failed_) unlink(temporary_.c_str());
  temporary_.clear();
  return !failed_;
}

void FileWriter::Discard() {
  if (fd_ >= 0) {
    ::close(fd_);
    fd_ = -1;
    unlink(temporary_.c_str());
  }
  temporary_.clear();
}

void FileWriter::Close() {
  if (fd_ >= 0) Finish();
}
