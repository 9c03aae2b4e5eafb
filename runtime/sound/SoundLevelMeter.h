// The loudness of a playing voice for lip sync. The voice's decoder thread
// writes it; the main thread reads each field whole and acts on a changed
// segment count.
#pragma once
#include <atomic>
#include <cstdint>

struct SoundLevelMeter {
  std::atomic<int32_t> level{0};     // mean absolute 16-bit sample of the last segment played
  std::atomic<int32_t> segments{0};  // +1 per segment measured, +1 when the player ends
  std::atomic<bool> updated{false};  // a segment has been measured (cleared at the end)
};
