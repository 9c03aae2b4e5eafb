// Single-instance lock: a lock file per name, and a way for a second copy to
// raise the window of the first.
#pragma once
#include <functional>
#include <string>

namespace platform {

enum class InstanceLockResult { Acquired, AlreadyRunning, AccessDenied, Failed };

class InstanceLock {
 public:
  virtual ~InstanceLock() = default;
  virtual InstanceLockResult Acquire(const std::string& name) = 0;
  // Asks the running copy to restore and raise its window; false when it cannot be reached.
  virtual bool ActivateRunningCopy() = 0;
  virtual void Release() = 0;
  // While the lock is held, runs on the main thread when another copy asks to be let in.
  virtual void SetActivationHandler(std::function<void()> handler) = 0;
};

}  // namespace platform
