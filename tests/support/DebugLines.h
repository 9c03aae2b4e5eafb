// Collects the debug lines while started. Sound and movie threads log too, so
// every read and write of the list holds one lock; readers get copies or
// answers, never a reference into the list.
#pragma once
#include <functional>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "platform/DebugOutput.h"

class DebugLines {
 public:
  using Watcher = std::function<void(const std::string&)>;

  DebugLines() = default;
  DebugLines(const DebugLines&) = delete;
  DebugLines& operator=(const DebugLines&) = delete;

  // Becomes the debug sink; `watch`, when given, sees each line as it is
  // logged, on the logging thread.
  void Start(Watcher watch = {}) {
    debug_output::SetSink([this, watch = std::move(watch)](const std::string& line) {
      std::lock_guard<std::mutex> lock(mutex_);
      lines_.push_back(line);
      if (watch) watch(line);
    });
  }
  void Stop() { debug_output::SetSink(nullptr); }

  std::vector<std::string> Lines() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return lines_;
  }
  // The lines so far, and the list emptied.
  std::vector<std::string> Take() {
    std::lock_guard<std::mutex> lock(mutex_);
    return std::exchange(lines_, {});
  }
  void Clear() { Take(); }
  // Counts lines holding `part`, or equal to it when `whole`.
  int Count(const std::string& part, bool whole = false) const {
    std::lock_guard<std::mutex> lock(mutex_);
    int n = 0;
    for (const std::string& line : lines_) n += whole ? line == part : line.find(part) != std::string::npos;
    return n;
  }
  bool Has(const std::string& part, bool whole = false) const { return Count(part, whole) > 0; }
  // The index of the first line holding `part`, or -1.
  int Find(const std::string& part) const {
    std::lock_guard<std::mutex> lock(mutex_);
    for (size_t i = 0; i < lines_.size(); ++i)
      if (lines_[i].find(part) != std::string::npos) return static_cast<int>(i);
    return -1;
  }

 private:
  mutable std::mutex mutex_;
  std::vector<std::string> lines_;
};
