/*
 * Keeps one process-wide map from lock name to the object holding it, so that each object can
 * stand for a copy of the program. ActivateRunningCopy goes through the map to the holder of the
 * name last asked for and runs its handler.
 */
#include "platform/headless/HeadlessInstanceLock.h"

#include <map>

namespace platform {
namespace {
std::map<std::string, HeadlessInstanceLock*>& Holders() {
  static std::map<std::string, HeadlessInstanceLock*> holders;
  return holders;
}
}  // namespace

// The map holds plain pointers, so a lock must leave it before the object is gone.
HeadlessInstanceLock::~HeadlessInstanceLock() { Release(); }

InstanceLockResult HeadlessInstanceLock::Acquire(const std::string& name) {
  wantedName_ = name;
  // wantedName_ is already set here, so ActivateRunningCopy can look for a holder after a forced
  // result too.
  if (forcedResult) return *forcedResult;
  auto& holders = Holders();
  auto it = holders.find(name);
  if (it != holders.end() && it->second != this) return InstanceLockResult::AlreadyRunning;
  holders[name] = this;
  heldName = name;
  return InstanceLockResult::Acquired;
}

bool HeadlessInstanceLock::ActivateRunningCopy() {
  auto& holders = Holders();
  auto it = holders.find(wantedName_);
  if (it == holders.end() || it->second == this || it->second->unreachable) return false;
  HeadlessInstanceLock* holder = it->second;
  ++holder->activationRequests;
  if (holder->handler_) holder->handler_();
  return true;
}

void HeadlessInstanceLock::Release() {
  if (heldName.empty()) return;
  auto& holders = Holders();
  auto it = holders.find(heldName);
  if (it != holders.end() && it->second == this) holders.erase(it);
  heldName.clear();
}

}  // namespace platform
