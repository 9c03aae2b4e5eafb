/*
 * Streams PCM data through a looping buffer divided into equal segments. FillSegments writes them
 * in order and starts playback itself once enough are filled; from then on it waits on events
 * whenever the next segment to write is the one being played. SetFade prepares a volume fade and
 * each StepFade moves it one step. Create must succeed before sound can be written.
 */
#include "runtime/sound/SoundStreamBuffer.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "runtime/sound/DirectSoundDevice.h"
#include "runtime/sound/SoundLevelMeter.h"
#include "runtime/sound/VolumeToAttenuation.h"

SoundStreamBuffer::SoundStreamBuffer() = default;

SoundStreamBuffer::~SoundStreamBuffer() { Release(); }

bool SoundStreamBuffer::Create(DirectSoundDevice* device, int sampleRate, int bitsPerSample, int channels) {
  playing_.store(false);
  if (created_) Release();
  device_ = device;
  if (!device_ || !device_->IsReady()) return false;
  platform::PcmFormat format{channels, sampleRate, bitsPerSample};
  buffer_ = device_->GetOutput()->CreateBuffer(format, kBufferSize);
  if (!buffer_) return false;
  std::vector<platform::NotificationPosition> positions;
  for (int i = 0; i < kSegmentCount; ++i) {
    events_[i + 1].Reset();
    // Event i + 1 belongs to the start of segment i; event 0 is kept for SignalStop.
    positions.push_back({static_cast<uint32_t>(i) * kSegmentSize, &events_[i + 1]});
  }
  events_[0].Reset();
  buffer_->SetNotificationPositions(positions);
  nextSegment_ = 0;
  // Until playback starts this is a mark, not a position: Play is called when nextSegment_ reaches
  // it, with all segments but the last filled.
  playingSegment_ = kSegmentCount - 1;
  offset_ = 0;
  left_ = kSegmentSize;
  void* first = nullptr;
  void* second = nullptr;
  uint32_t firstBytes = 0, secondBytes = 0;
  if (buffer_->Lock(0, 0, &first, &firstBytes, &second, &secondBytes)) {
    // Silence is 0x80 in unsigned 8-bit samples and 0 in signed 16-bit ones.
    std::memset(first, bitsPerSample == 8 ? 0x80 : 0, firstBytes);
    buffer_->Unlock(first, firstBytes, second, secondBytes);
  }
  bytesPerSample_ = bitsPerSample == 8 ? 1 : 2;
  // Must come before SetVolume, which refuses to work on a buffer not yet created.
  created_ = true;
  SetVolume(100);
  levelSum_ = 0;
  drain_.store(0);
  lastSegmentSeen_ = -1;
  fadeDone_.store(true);
  return true;
}

void SoundStreamBuffer::Release() {
  if (buffer_) {
    buffer_->SetNotificationPositions({});
    buffer_->Stop();
  }
  buffer_.reset();
  created_ = false;
}

bool SoundStreamBuffer::SetVolume(int percent) {
  if (!created_) return false;
  percent = std::clamp(percent, 0, 100);
  volume_.store(percent);
  return buffer_->SetVolume(VolumeToAttenuation(percent));
}

// Direction 0 raises the volume, 1 lowers it. From 100 down to 0 with step 30, StepFade gives 70,
// 40, 10, then -20, which is set to the target 0.
void SoundStreamBuffer::SetFade(int direction, int step, int target) {
  if (!created_) return;
  std::lock_guard<std::mutex> guard(fadeLock_);
  fadeDirection_ = direction;
  // A step beyond the whole range is the whole range; one below 1 would never end.
  step = std::clamp(step, 1, 100);
  if (direction == 0) {
    fadeStep_ = step;
    fadeTarget_ = target == -1 ? 100 : target;
  } else {
    fadeStep_ = -step;
    fadeTarget_ = target == -1 ? 0 : target;
  }
  // Starting from the present volume lets a new fade take over from a running one without a jump.
  fadeLevel_ = volume_.load();
  fadeDone_.store(fadeLevel_ == fadeTarget_);
}

bool SoundStreamBuffer::StepFade() {
  int level;
  {
    std::lock_guard<std::mutex> guard(fadeLock_);
    if (fadeDone_.load()) return true;
    fadeLevel_ += fadeStep_;
    if ((fadeDirection_ == 1 && fadeLevel_ <= fadeTarget_) || (fadeDirection_ == 0 && fadeLevel_ >= fadeTarget_)) {
      fadeLevel_ = fadeTarget_;
      fadeDone_.store(true);
    }
    level = fadeLevel_;
  }
  // Called after the lock is released, so fadeLock_ guards only the fade's own fields.
  SetVolume(level);
  return fadeDone_.load();
}

// Returns how many bytes were taken, often fewer than offered; the caller must offer the rest
// again. 0 means nothing was written.
uint32_t SoundStreamBuffer::FillSegments(const void* data, uint32_t bytes) {
  if (!created_ || bytes == 0) return 0;
  if (playing_.load() && nextSegment_ == playingSegment_) {
    platform::Event* waits[kSegmentCount + 1];
    for (int i = 0; i <= kSegmentCount; ++i) waits[i] = &events_[i];
    for (;;) {
      // The wait is shorter during a fade, so the caller soon gets a chance to call StepFade.
      int got = platform::WaitForAny(waits, kSegmentCount + 1, fadeDone_.load() ? 1000 : 10);
      if (got <= 0) return 0;
      uint32_t cursor = 0;
      if (!buffer_->GetCurrentPosition(&cursor)) return 0;
      int segment = static_cast<int>(cursor / kSegmentSize);
      // The cursor is still in the segment seen last, so this wake-up brought no free space.
      if (segment == lastSegmentSeen_) continue;
      lastSegmentSeen_ = playingSegment_ = segment;
      break;
    }
    if (nextSegment_ == playingSegment_) return 0;
  }
  // One call stays within one segment: with left_ 100 and bytes 250 it takes 100.
  uint32_t k = std::min(left_, bytes);
  void* first = nullptr;
  void* second = nullptr;
  uint32_t firstBytes = 0, secondBytes = 0;
  uint32_t at = static_cast<uint32_t>(nextSegment_) * kSegmentSize + offset_;
  if (!buffer_->Lock(at, k, &first, &firstBytes, &second, &secondBytes)) return 0;
  if (meter_ && bytesPerSample_ == 2) {
    // Measures the old contents just before they are overwritten, since those are the samples
    // already played; in the first round they are Create's silence.
    const uint8_t* old = static_cast<const uint8_t*>(first);
    for (uint32_t i = 0; i + 1 < firstBytes; i += 2) {
      int16_t s;
      std::memcpy(&s, old + i, 2);
      levelSum_ += static_cast<uint32_t>(s < 0 ? -static_cast<int32_t>(s) : s);
    }
  }
  std::memcpy(first, data, firstBytes);
  buffer_->Unlock(first, firstBytes, second, secondBytes);
  offset_ += k;
  left_ -= k;
  uint32_t drain = drain_.load();
  if (drain > 0) drain_.store(drain > k ? drain - k : 0);
  if (left_ < 1) {
    left_ = kSegmentSize;
    offset_ = 0;
    if (meter_) {
      // Two bytes a sample make kSegmentSize / 2 samples, counted over all channels.
      meter_->Publish(static_cast<int32_t>(levelSum_ / (kSegmentSize / 2)), true);
      levelSum_ = 0;
    }
    nextSegment_ = (nextSegment_ + 1) % kSegmentCount;
    if (!playing_.load() && nextSegment_ == playingSegment_) Play();
  }
  return k;
}

void SoundStreamBuffer::Play() {
  if (!created_ || playing_.load()) return;
  buffer_->SetCurrentPosition(0);
  buffer_->Play(true);
  playing_.store(true);
}

// Wakes a FillSegments that is waiting for the cursor to move on.
void SoundStreamBuffer::SignalStop() {
  if (created_ && playing_.load()) events_[0].Set();
}

bool SoundStreamBuffer::IsPlaying() const { return created_ && buffer_->IsPlaying(); }

void SoundStreamBuffer::StopPlayback() {
  if (!created_) return;
  buffer_->Stop();
  buffer_->SetCurrentPosition(0);
  // Nobody writes any more: the notifications have no one to wake.
  buffer_->SetNotificationPositions({});
}

void SoundStreamBuffer::SetDrainBytes(int32_t bytes) {
  // -1 stands for one full round of the buffer; FillSegments counts the bytes down as it writes
  // and stops at 0.
  drain_.store(bytes == -1 ? kBufferSize : static_cast<uint32_t>(bytes));
}
