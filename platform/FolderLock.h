// A lock on a folder of the user's data: the file "quillmoFD.lock" in it,
// held with flock while the program runs. The single-instance lock lives in
// the user's runtime folder, which two logins of one user do not share; the
// data folder they do share, so its own lock keeps a second copy from
// writing the same settings, stores and saves (and from taking the first
// copy's files in progress for leftovers of a crash).
//
// The lock goes with the program however it ends (the kernel drops it with
// the descriptor), never with a process the program forked. Main thread
// only; nothing blocks.
#pragma once
#include <string>

namespace platform {

enum class FolderLockResult { kAcquired, kHeldElsewhere, kFailed };

class FolderLock {
 public:
  static constexpr const char* kFileName = "quillmoFD.lock";

  FolderLock() = default;
  ~FolderLock();
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;

  // folder ends in '/'. kFailed when no lock file can be made there (the
  // name taken by something other than a file, no room, no rights).
  FolderLockResult Acquire(const std::string& folder);
  void Release();
  bool Held() const { return fd_ >= 0; }

 private:
  int fd_ = -1;
};

}  // namespace platform
