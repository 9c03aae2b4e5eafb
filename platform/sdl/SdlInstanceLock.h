// The single-instance lock of the desktop: a lock file held with flock, and a
// Unix socket beside it on which the running copy hears a second copy ask to
// be let in. Both lie in the user's private runtime folder.
#pragma once
#include <functional>
#include <string>

#include "platform/InstanceLock.h"

namespace platform {

class SdlInstanceLock : public InstanceLock {
 public:
  ~SdlInstanceLock() override;
  InstanceLockResult Acquire(const std::string& name) override;
  bool ActivateRunningCopy() override;
  void Release() override;
  void SetActivationHandler(std::function<void()> handler) override { handler_ = std::move(handler); }

  // Answers the copies that asked since the last call; the main thread calls it.
  void Poll();

 private:
  std::string lockPath_;
  std::string socketPath_;
  int lockFd_ = -1;
  int listenFd_ = -1;
  std::function<void()> handler_;
};

}  // namespace platform
