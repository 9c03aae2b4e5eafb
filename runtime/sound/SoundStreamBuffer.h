// The output end of a streamed sound: a looping buffer of 16 segments of 8192
// bytes with a notification at the start of each. The decoder thread writes
// into it; a write blocks while the buffer is full and returns once the play
// cursor has entered a new segment, so the writer stays 15 segments ahead.
// The buffer also keeps the volume, steps fades and measures the loudness of
// each segment played for a SoundLevelMeter.
//
// Any other producer of PCM (a movie's decoded audio) queues it the same way:
// Create with its format, Write from its own thread, Play once at the end of
// a stream shorter than 15 segments, SignalStop to wake it, StopPlayback.
#pragma once
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>

#include "platform/Event.h"
#include "platform/SoundOutput.h"

class DirectSoundDevice;
struct SoundLevelMeter;

class SoundStreamBuffer {
 public:
  static constexpr int kSegmentCount = 16;
  static constexpr uint32_t kSegmentSize = 8192;
  static constexpr uint32_t kBufferSize = kSegmentCount * kSegmentSize;

  SoundStreamBuffer();
  ~SoundStreamBuffer();
  SoundStreamBuffer(const SoundStreamBuffer&) = delete;
  SoundStreamBuffer& operator=(const SoundStreamBuffer&) = delete;

  bool Create(DirectSoundDevice* device, int sampleRate, int bitsPerSample, int channels);
  void Release();
  bool SetVolume(int percent);
  int GetVolume() const { return volume_.load(); }
  // direction 0 fades in, 1 fades out; a target of -1 means 100 or 0.
  void SetFade(int direction, int step, int target);
  bool StepFade();
  uint32_t Write(const void* data, uint32_t bytes) { return FillSegments(data, bytes); }
  uint32_t FillSegments(const void* data, uint32_t bytes);
  void Play();
  void SignalStop();
  bool IsPlaying() const;
  // Stops playback for good once the writer is done: rewinds and drops the
  // notifications; the buffer stays created.
  void StopPlayback();
  // -1 means a whole buffer: once that much has been written after the last
  // real byte, the play cursor has passed it.
  void SetDrainBytes(int32_t bytes);
  uint32_t GetDrainBytes() const { return drain_.load(); }
  void SetFadeDone(bool done) { fadeDone_.store(done); }
  bool IsFadeDone() const { return fadeDone_.load(); }
  void SetMeter(SoundLevelMeter* meter) { meter_ = meter; }
  bool IsCreated() const { return created_; }
  bool HasStarted() const { return playing_.load(); }
  platform::SoundBuffer* GetBuffer() const { return buffer_.get(); }

 private:
  uint32_t bytesPerSample_ = 2;
  DirectSoundDevice* device_ = nullptr;
  std::unique_ptr<platform::SoundBuffer> buffer_;
  bool created_ = false;
  std::atomic<bool> playing_{false};
  uint32_t offset_ = 0;
  std::atomic<int> volume_{100};
  // Fades are set on the main thread and stepped on the decoder thread.
  std::mutex fadeLock_;
  int fadeDirection_ = 0;
  int fadeStep_ = 0;
  int fadeTarget_ = 0;
  int fadeLevel_ = 0;
  std::atomic<bool> fadeDone_{true};
  platform::Event events_[kSegmentCount + 1];
  int nextSegment_ = 0;
  int playingSegment_ = kSegmentCount - 1;
  uint32_t left_ = kSegmentSize;
  uint32_t levelSum_ = 0;
  std::atomic<uint32_t> drain_{0};
  int lastSegmentSeen_ = -1;
  SoundLevelMeter* meter_ = nullptr;
};
