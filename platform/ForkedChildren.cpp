#include "platform/ForkedChildren.h"

#include <pthread.h>
#include <unistd.h>

#include <atomic>
#include <mutex>

namespace platform {
namespace {

std::atomic<int> listed[kMaxForkClosedDescriptors] = {};
std::once_flag installed;

// Runs in the child, where only async-signal-safe calls are allowed.
void InChild() {
  for (std::atomic<int>& slot : listed) {
    // Stored as fd + 1, so that 0 marks a free slot.
    const int fd = slot.load() - 1;
    if (fd >= 0) close(fd);
    slot.store(0);
  }
}

}  // namespace

bool CloseInForkedChildren(int fd) {
  if (fd < 0) return false;
  std::call_once(installed, [] { pthread_atfork(nullptr, nullptr, &InChild); });
  for (std::atomic<int>& slot : listed) {
    int free = 0;
    if (slot.compare_exchange_strong(free, fd + 1)) return true;
  }
  return false;
}

void UnlistForForkedChildren(int fd) {
  if (fd < 0) return;
  for (std::atomic<int>& slot : listed) {
    int held = fd + 1;
    slot.compare_exchange_strong(held, 0);
  }
}

}  // namespace platform
