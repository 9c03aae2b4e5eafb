// A movie's sound on its way to the speakers: a looping ring of kSegments
// segments with a notification at the start of each, and a queue of decoded
// PCM stamped with its place on the movie's timeline (sample frames from the
// movie's start). The ring's own thread refills each segment as soon as it has
// been played, with the sound that belongs to the moment it will be heard -
// ring time, the frames played since Start - or with silence where the queue
// has none. So a main thread that stalls never lets old sound be heard again,
// and the sound queued after the stall lands at its time: sound and picture,
// which both follow the clock, are together again once the ring gets there.
//
// Threads: the owner calls everything from one thread; the refill thread runs
// between Start and Stop and shares only the queue (under a lock) and the
// write position (atomic) with it. A sample frame is queued at most once and
// heard at most once.
#pragma once
#include <atomic>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>

#include "platform/Event.h"
#include "platform/SoundOutput.h"

class MovieSound {
 public:
  static constexpr int kChannels = 2;
  static constexpr int kSegments = 8;
  static constexpr uint32_t kSegmentFrames = 1024;  // about 23 ms at 44100 Hz
  static constexpr uint32_t kBytesPerFrame = 2 * kChannels;
  // A hole in what is queued longer than this starts the queue over.
  static constexpr int64_t kLongestGap = 44100;

  MovieSound() = default;
  ~MovieSound();
  MovieSound(const MovieSound&) = delete;
  MovieSound& operator=(const MovieSound&) = delete;

  // Makes the ring on the output, fills it from what is queued and plays it;
  // false when the output gives no buffer (the movie then plays silent).
  bool Start(platform::SoundOutput& output, int32_t attenuation);
  void Stop();
  bool IsStarted() const { return buffer_ != nullptr; }

  // Interleaved stereo frames whose first is timeline frame firstFrame. What
  // lies before FillFrame, or was queued already, is dropped.
  void Queue(const int16_t* pcm, size_t frames, int64_t firstFrame);
  // The first timeline frame the ring has not written yet.
  int64_t FillFrame() const { return int64_t(written_.load()) * kSegmentFrames; }
  // The end of the queued sound, at least FillFrame.
  int64_t QueuedEnd() const;

 private:
  void Run();
  void Refill();
  void WriteSegment(uint64_t segment);

  platform::Event stop_;
  platform::Event segmentStarts_[kSegments];
  std::unique_ptr<platform::SoundBuffer> buffer_;  // after the events: it signals them
  std::thread thread_;
  mutable std::mutex lock_;
  std::deque<int16_t> queue_;  // interleaved
  int64_t queueStart_ = 0;     // the timeline frame of the queue's front
  std::atomic<uint64_t> written_{0};  // segments written since Start, the next one's number
  uint64_t playing_ = 0;              // the segment the ring plays, counted since Start
};
