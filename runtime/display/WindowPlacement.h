// Where the main window stood before full screen, to put it back afterwards.
// This desktop lets a program place only its own windows, so the main window
// is the one entry kept.
#pragma once
#include "platform/Win32Types.h"

namespace platform {
class Window;
}

class WindowPlacement {
 public:
  WindowPlacement() = default;
  ~WindowPlacement() { Free(); }
  WindowPlacement(const WindowPlacement&) = delete;
  WindowPlacement& operator=(const WindowPlacement&) = delete;

  void Save(platform::Window* window);
  void Restore();
  void Free();
  int Count() const { return count_; }

 private:
  int count_ = 0;
  platform::Window* window_ = nullptr;
  RECT rect_;
};

extern WindowPlacement* windowPlacement;
