// The loudness of a playing voice for lip sync. One thread at a time writes
// it (the voice's decoder thread while the voice plays, the main thread once
// the voice is stopped); the main thread reads it and acts on a changed
// segment count.
//
// Publish and Read form a sequence lock, so a reader never pairs the level of
// one segment with the count of another. The fields stay atomics of their own:
// a single field may still be read alone.
#pragma once
#include <atomic>
#include <cstdint>
#include <thread>

struct SoundLevelMeter {
  struct Reading {
    int32_t level = 0;
    int32_t segments = 0;
    bool updated = false;
  };

  std::atomic<int32_t> level{0};     // mean absolute 16-bit sample of the last segment played
  std::atomic<int32_t> segments{0};  // +1 per segment measured, +1 when the player ends
  std::atomic<bool> updated{false};  // a segment has been measured (cleared at the end)
  std::atomic<uint32_t> sequence{0};  // odd while a Publish is under way

  // Sets level and updated and counts one segment more.
  void Publish(int32_t newLevel, bool isUpdated) {
    sequence.fetch_add(1, std::memory_order_relaxed);
    std::atomic_thread_fence(std::memory_order_release);
    level.store(newLevel, std::memory_order_relaxed);
    updated.store(isUpdated, std::memory_order_relaxed);
    segments.fetch_add(1, std::memory_order_relaxed);
    sequence.fetch_add(1, std::memory_order_release);
  }

  // A consistent view of the three fields. A write takes a few instructions
  // and comes about ten times a second, so the retry ends at once in practice.
  Reading Read() const {
    Reading r;
    for (unsigned attempt = 0;; ++attempt) {
      const uint32_t before = sequence.load(std::memory_order_acquire);
      r.level = level.load(std::memory_order_relaxed);
      r.segments = segments.load(std::memory_order_relaxed);
      r.updated = updated.load(std::memory_order_relaxed);
      std::atomic_thread_fence(std::memory_order_acquire);
      if ((before & 1u) == 0 && sequence.load(std::memory_order_relaxed) == before) return r;
      if (attempt >= 64) std::this_thread::yield();
    }
  }
};
