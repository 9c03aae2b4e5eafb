/*
 * Formats debug lines and hands them to a sink, to standard error or to both. With neither wanted,
 * DebugPrintf returns before any formatting.
 */
#include "platform/DebugOutput.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <mutex>

#include "platform/SjisText.h"

namespace {
constexpr size_t kDebugBufferSize = 256;

bool EnvironmentAsks() {
  // The variable is read once; later changes to it have no effect.
  static const bool asks = [] {
    const char* v = std::getenv("QUILLMO_DEBUG");
    return v != nullptr && *v != '\0' && *v != '0';
  }();
  return asks;
}

// Function-local statics are built on first use, so logging works even while other globals are
// still being constructed.
std::mutex& SinkMutex() {
  static std::mutex m;
  return m;
}
std::function<void(const std::string&)>& Sink() {
  static std::function<void(const std::string&)> sink;
  return sink;
}
std::atomic<bool> sinkSet{false};
}  // namespace

WarningLog warningLog;

void WarningLog::Printf(const char*, ...) {}

namespace debug_output {
bool Enabled() { return sinkSet.load(std::memory_order_relaxed) || EnvironmentAsks(); }

void SetSink(std::function<void(const std::string&)> sink) {
  std::lock_guard<std::mutex> lock(SinkMutex());
  sinkSet.store(static_cast<bool>(sink), std::memory_order_relaxed);
  Sink() = std::move(sink);
}
}  // namespace debug_output

void DebugPrintf(const char* format, ...) {
  if (!debug_output::Enabled()) return;
  // Decoder threads log too, so each thread formats into its own buffer.
  thread_local char buffer[kDebugBufferSize];
  va_list args;
  va_start(args, format);
  std::vsnprintf(buffer, sizeof buffer, format, args);
  va_end(args);
  if (sinkSet.load(std::memory_order_relaxed)) {
    std::lock_guard<std::mutex> lock(SinkMutex());
    // Checked again under the lock, since the sink may have been removed meanwhile. The sink runs
    // with the mutex held, so it must not call DebugPrintf or SetSink.
    if (Sink()) Sink()(buffer);
  }
  // The system's texts are Shift-JIS; a terminal reads UTF-8.
  if (EnvironmentAsks()) std::fputs(platform::SjisToUtf8(buffer).c_str(), stderr);
}
