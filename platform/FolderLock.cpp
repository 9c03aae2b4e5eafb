#include "platform/FolderLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/ForkedChildren.h"

namespace platform {

FolderLock::~FolderLock() { Release(); }

FolderLockResult FolderLock::Acquire(const std::string& folder) {
  Release();
  const std::string path = folder + kFileName;
  // Non-blocking: a pipe in the file's place must not hold the start.
  const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY | O_NONBLOCK, 0600);
  if (fd < 0) return FolderLockResult::kFailed;
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    return FolderLockResult::kFailed;
  }
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    const int error = errno;
    close(fd);
    return error == EWOULDBLOCK ? FolderLockResult::kHeldElsewhere : FolderLockResult::kFailed;
  }
  fd_ = fd;
  CloseInForkedChildren(fd_);
  return FolderLockResult::kAcquired;
}

void FolderLock::Release() {
  if (fd_ < 0) return;
  UnlistForForkedChildren(fd_);
  // The file stays: removing it could part a copy that opens it now from
  // the one that locks it next.
  flock(fd_, LOCK_UN);
  close(fd_);
  fd_ = -1;
}

}  // namespace platform
