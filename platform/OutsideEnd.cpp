/*
 * Keeps process-wide atomic flags for an end that comes from outside, a termination request or a
 * lost display, and tells one handler of the latter.
 */
#include "platform/OutsideEnd.h"

#include <csignal>

#include <atomic>

namespace platform {
namespace {
std::atomic<bool> terminationRequested{false};
std::atomic<bool> displayLost{false};
std::atomic<void (*)()> displayLostHandler{nullptr};
}  // namespace

bool TerminationRequested() { return terminationRequested.load(); }
void RequestTermination() { terminationRequested.store(true); }

bool DisplayLost() { return displayLost.load(); }
void SetDisplayLostHandler(void (*handler)()) { displayLostHandler.store(handler); }

void ReportDisplayLost() {
  // The exchange lets only the first report through until ResetOutsideEnd.
  if (displayLost.exchange(true)) return;
  if (void (*handler)() = displayLostHandler.load()) handler();
}

void ResetOutsideEnd() {
  terminationRequested.store(false);
  displayLost.store(false);
  displayLostHandler.store(nullptr);
}

// Writing past the file size limit then fails with EFBIG instead of ending the process.
void (*IgnoreFileSizeSignal())(int) { return std::signal(SIGXFSZ, SIG_IGN); }

}  // namespace platform
