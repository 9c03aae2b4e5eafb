// Debug output: one formatted line at a time, to standard error when the
// environment variable QUILLMO_DEBUG is set, otherwise nowhere and nearly free.
// Standard error gets the line converted to UTF-8; a test's sink gets the
// system's own Shift-JIS bytes.
#pragma once
#include <cstdarg>
#include <functional>
#include <string>

// Formats at most 255 characters (longer text is cut) and sends the line on.
void DebugPrintf(const char* format, ...) __attribute__((format(printf, 1, 2)));

namespace debug_output {
// True when lines are formatted at all (an environment switch or a sink is set).
bool Enabled();
// A test can collect every line; an empty function removes the sink.
void SetSink(std::function<void(const std::string&)> sink);
}  // namespace debug_output

// The warning log takes printf-style text and writes it nowhere.
class WarningLog {
 public:
  void Printf(const char* format, ...) __attribute__((format(printf, 2, 3)));
};
extern WarningLog warningLog;
