/*
 * Lets one copy of the program run per user and name, and lets a later copy signal the first.
 * Acquire takes the file lock and, only when it holds it, opens the listening socket. A copy told
 * AlreadyRunning calls ActivateRunningCopy, which connects to that socket, and the running copy's
 * Poll then calls the handler.
 */
#include "platform/sdl/SdlInstanceLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/ForkedChildren.h"

namespace platform {
namespace {
// The user's runtime folder, or a private folder of our own in /tmp; empty when
// neither can be trusted (someone else's folder, a link).
std::string PrivateFolder() {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  struct stat st;
  if (runtime != nullptr && *runtime == '/' && stat(runtime, &st) == 0 && S_ISDIR(st.st_mode) &&
      st.st_uid == getuid()) {
    return std::string(runtime) + "/";
  }
  const std::string folder = "/tmp/quillmoFD-" + std::to_string(getuid());
  // The result is ignored because the folder may exist from an earlier run; the check below
  // decides. It uses lstat, so a link fails as not being a folder, and any permission for group or
  // others is refused.
  mkdir(folder.c_str(), 0700);
  if (lstat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != getuid() ||
      (st.st_mode & 0077) != 0) {
    return {};
  }
  return folder + "/";
}

// Keeps the name to a single path component: "My App/1" becomes "My_App_1". Names that differ only
// in replaced characters share one lock.
std::string FileNameOf(const std::string& name) {
  std::string out;
  for (char c : name) {
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-';
    out += plain ? c : '_';
  }
  return out;
}

bool SocketAddress(const std::string& path, sockaddr_un& address) {
  std::memset(&address, 0, sizeof address);
  address.sun_family = AF_UNIX;
  // The path needs room for its closing zero, so one that exactly fills sun_path is refused.
  if (path.size() >= sizeof address.sun_path) return false;
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  return true;
}
}  // namespace

SdlInstanceLock::~SdlInstanceLock() { Release(); }

InstanceLockResult SdlInstanceLock::Acquire(const std::string& name) {
  Release();
  const std::string folder = PrivateFolder();
  if (folder.empty()) return InstanceLockResult::Failed;
  // Both paths are stored before the lock is tried, because ActivateRunningCopy needs the socket's
  // path after AlreadyRunning.
  lockPath_ = folder + FileNameOf(name) + ".lock";
  socketPath_ = folder + FileNameOf(name) + ".sock";
  const int fd = open(lockPath_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) return errno == EACCES || errno == EPERM ? InstanceLockResult::AccessDenied : InstanceLockResult::Failed;
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    // Kept because close may change errno.
    const int error = errno;
    close(fd);
    return error == EWOULDBLOCK ? InstanceLockResult::AlreadyRunning : InstanceLockResult::Failed;
  }
  lockFd_ = fd;
  // A forked child (a message box) that outlived the program would hold the lock.
  CloseInForkedChildren(lockFd_);
  // Holding the lock makes any socket left behind ours to replace.
  sockaddr_un address;
  if (SocketAddress(socketPath_, address)) {
    unlink(socketPath_.c_str());
    listenFd_ = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    // Failing to listen does not fail Acquire: the lock alone keeps a second copy out, which then
    // cannot reach this one.
    if (listenFd_ >= 0 && (bind(listenFd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
                           listen(listenFd_, 4) != 0)) {
      close(listenFd_);
      listenFd_ = -1;
    }
    CloseInForkedChildren(listenFd_);
  }
  return InstanceLockResult::Acquired;
}

bool SdlInstanceLock::ActivateRunningCopy() {
  sockaddr_un address;
  if (socketPath_.empty() || !SocketAddress(socketPath_, address)) return false;
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  bool asked = connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  // MSG_NOSIGNAL turns a connection closed by the other side into a failed send instead of a
  // SIGPIPE that would end this copy.
  if (asked) asked = send(fd, "r", 1, MSG_NOSIGNAL) == 1;
  close(fd);
  return asked;
}

void SdlInstanceLock::Poll() {
  if (listenFd_ < 0) return;
  // The socket is non-blocking, so accept4 fails once the queue is empty and the loop ends. The
  // connection itself is the request: the byte sent is not read, and the handler runs once per
  // connection.
  for (;;) {
    const int fd = accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) return;
    close(fd);
    if (handler_) handler_();
  }
}

// The socket goes first, while the lock is still held; in the other order a new copy could take
// the lock and bind its socket, and this unlink would remove it. The lock file stays on disk,
// since the lock and not the file's existence counts. Repeated calls do nothing.
void SdlInstanceLock::Release() {
  if (listenFd_ >= 0) {
    UnlistForForkedChildren(listenFd_);
    close(listenFd_);
    listenFd_ = -1;
    unlink(socketPath_.c_str());
  }
  if (lockFd_ >= 0) {
    UnlistForForkedChildren(lockFd_);
    flock(lockFd_, LOCK_UN);
    close(lockFd_);
    lockFd_ = -1;
  }
}

}  // namespace platform
