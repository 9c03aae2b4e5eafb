/*
 * Collects output in a temporary file beside the target and swaps it in by rename. Open creates
 * the temporary file, Write appends to it and remembers a failure in failed_, and Finish or
 * Discard ends the job. Close and the destructor finish a file that is still open, so a caller
 * that wants its bytes dropped must call Discard before then.
 */
#include "runtime/io/FileWriter.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "runtime/io/SystemUtilities.h"

FileWriter::~FileWriter() { Close(); }

bool FileWriter::Open(const std::string& path) {
  Discard();
  path_ = path;
  failed_ = false;
  // A new name beside the file; O_EXCL makes sure no other writer has it.
  static std::atomic<uint32_t> serial{0};
  const std::string host = HostPath(path);
  for (int attempt = 0; attempt < 100 && fd_ < 0; ++attempt) {
    char suffix[48];
    std::snprintf(suffix, sizeof suffix, ".tmp%d.%u", static_cast<int>(getpid()), serial.fetch_add(1));
    temporary_ = host + suffix;
    fd_ = ::open(temporary_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    // Only a name already taken is worth another try with the next serial; other errors end the
    // loop.
    if (fd_ < 0 && errno != EEXIST) break;
  }
  if (fd_ < 0) {
    temporary_.clear();
    failed_ = true;
    return false;
  }
  return true;
}

int32_t FileWriter::Write(const void* buffer, uint32_t count) {
  if (fd_ < 0 || failed_ || (buffer == nullptr && count > 0) || count > INT32_MAX) {
    failed_ = true;
    return -1;
  }
  if (WriteHandle(fd_, buffer ? buffer : "", count) != 0) {
    failed_ = true;
    return -1;
  }
  return static_cast<int32_t>(count);
}

bool FileWriter::Finish() {
  if (fd_ < 0) return false;
  // The flush comes before the rename, so the target's name moves only to bytes already written
  // out.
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
