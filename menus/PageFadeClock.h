// The ticks a menu page's thumbnails fade by, read off the scroll clock,
// which starts again at 1 with each new page. Main thread only.
#pragma once
#include <cstdint>

class PageFadeClock {
 public:
  // The next Advance() starts the clock again.
  void Restart() { restart_ = true; }
  // Ticks since the last call, at most 255; 0 when the clock has not moved.
  int Advance();

 private:
  bool restart_ = false;
  uint32_t last_ = 0;
};
