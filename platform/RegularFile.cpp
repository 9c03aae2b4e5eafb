/*
 * Opens first and then checks the type on the descriptor, so the answer holds for the very file
 * opened, even if the path is replaced meanwhile.
 */
#include "platform/RegularFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace platform {

int OpenRegularFileForReading(const char* hostPath, uint64_t* size, int64_t* lastWrite) {
  if (hostPath == nullptr || *hostPath == '\0') {
    errno = ENOENT;
    return -1;
  }
  const int fd = ::open(hostPath, O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) return -1;
  struct stat st;
  int failure = 0;
  if (fstat(fd, &st) != 0) {
    failure = errno;
  } else if (!S_ISREG(st.st_mode)) {
    failure = EINVAL;
  }
  if (failure != 0) {
    // close may change errno, so the cause is put back after it.
    close(fd);
    errno = failure;
    return -1;
  }
  if (size != nullptr) *size = static_cast<uint64_t>(st.st_size);
  if (lastWrite != nullptr) *lastWrite = static_cast<int64_t>(st.st_mtime);
  return fd;
}

}  // namespace platform
