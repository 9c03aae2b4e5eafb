// The single-instance lock within one process: locks of the same name taken
// through different objects exclude each other, as two copies of the program
// would, so a test can play the first and the second copy.
#pragma once
#include <optional>
#include <string>

#include "platform/InstanceLock.h"

namespace platform {

class HeadlessInstanceLock : public InstanceLock {
 public:
  ~HeadlessInstanceLock() override;
  InstanceLockResult Acquire(const std::string& name) override;
  bool ActivateRunningCopy() override;
  void Release() override;
  void SetActivationHandler(std::function<void()> handler) override { handler_ = std::move(handler); }

  // A result to give instead of looking at the other locks.
  std::optional<InstanceLockResult> forcedResult;
  // The holder does not answer (its window cannot be found).
  bool unreachable = false;
  int activationRequests = 0;  // how often another copy asked this one
  std::string heldName;

 private:
  std::string wantedName_;
  std::function<void()> handler_;
};

}  // namespace platform
