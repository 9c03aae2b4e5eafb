/*
 * Moves decoded PCM from a queue into a looping sound buffer, matching each sample frame to its
 * place on the timeline. Queue trims and appends on the owner's thread; WriteSegment takes from
 * the front, first called by Start for the whole ring, then by Refill on the thread that Run
 * occupies. lock_ covers queue_ and queueStart_, while written_ tells Queue which frames come too
 * late. Stop joins the thread before the buffer goes, because Refill uses buffer_ without a lock.
 */
#include "runtime/movie/MovieSound.h"

#include <algorithm>
#include <cstring>
#include <vector>

// Destroying a std::thread that is still joinable ends the program, so it is joined here first.
MovieSound::~MovieSound() { Stop(); }

// What was queued before is kept: it fills the ring.
bool MovieSound::Start(platform::SoundOutput& output, int32_t attenuation) {
  if (buffer_) Stop();
  platform::PcmFormat format;
  format.channels = kChannels;
  format.samplesPerSecond = platform::kOutputRate;
  format.bitsPerSample = 16;
  buffer_ = output.CreateBuffer(format, kSegments * kSegmentFrames * kBytesPerFrame);
  if (!buffer_) return false;
  buffer_->SetVolume(attenuation);
  // written_ outlives Stop, so both counts go back to segment 0, which stands for timeline frame
  // 0.
  written_.store(0);
  playing_ = 0;
  for (uint64_t s = 0; s < kSegments; ++s) WriteSegment(s);
  written_.store(kSegments);
  std::vector<platform::NotificationPosition> positions;
  stop_.Reset();
  for (int i = 0; i < kSegments; ++i) {
    segmentStarts_[i].Reset();
    positions.push_back({uint32_t(i) * kSegmentFrames * kBytesPerFrame, &segmentStarts_[i]});
  }
  buffer_->SetNotificationPositions(positions);
  // The thread starts only after the ring is full and written_ is set, so it never writes a
  // segment at the same time as Start.
  thread_ = std::thread([this] { Run(); });
  if (!buffer_->Play(true)) {
    Stop();
    return false;
  }
  return true;
}

void MovieSound::Stop() {
  if (thread_.joinable()) {
    stop_.Set();
    thread_.join();
  }
  if (buffer_) {
    buffer_->SetNotificationPositions({});
    buffer_->Stop();
    buffer_.reset();
  }
  std::lock_guard<std::mutex> guard(lock_);
  queue_.clear();
  queueStart_ = 0;
}

void MovieSound::Run() {
  platform::Event* waits[kSegments + 1];
  waits[0] = &stop_;
  for (int i = 0; i < kSegments; ++i) waits[i + 1] = &segmentStarts_[i];
  for (;;) {
    // Index 0 is stop_. Any segment event leads to the same Refill, which reads the cursor to find
    // how much is due; any other result just waits again.
    const int got = platform::WaitForAny(waits, kSegments + 1, 1000);
    if (got == 0) return;
    if (got > 0) Refill();
  }
}

// Every segment before the one playing has been heard: each is written again
// with what belongs one ring later.
void MovieSound::Refill() {
  uint32_t cursor = 0;
  if (!buffer_->GetCurrentPosition(&cursor)) return;
  const uint64_t slot = cursor / (kSegmentFrames * kBytesPerFrame) % kSegments;
  // Steps forward by the distance between slots, modulo 8: with playing_ at 14 (slot 6) and the
  // cursor in slot 1, it adds 3 and gives 17. This counts right only while less than a whole ring
  // passes between calls.
  playing_ += (slot + kSegments - playing_ % kSegments) % kSegments;
  for (uint64_t next = written_.load(); next < playing_ + kSegments; ++next) {
    WriteSegment(next);
    written_.store(next + 1);
  }
}

void MovieSound::WriteSegment(uint64_t segment) {
  void* first = nullptr;
  void* second = nullptr;
  uint32_t firstBytes = 0, secondBytes = 0;
  const uint32_t bytes = kSegmentFrames * kBytesPerFrame;
  // The range starts on a segment boundary and ends within the ring, so it does not wrap and only
  // the first part is filled.
  if (!buffer_->Lock(uint32_t(segment % kSegments) * bytes, bytes, &first, &firstBytes, &second, &secondBytes))
    return;
  auto* out = static_cast<int16_t*>(first);
  std::memset(out, 0, firstBytes);
  const int64_t from = int64_t(segment) * kSegmentFrames;
  {
    std::lock_guard<std::mutex> guard(lock_);
    // Sound for a time already past is never heard.
    const int64_t stale = std::min<int64_t>(std::max<int64_t>(0, from - queueStart_),
                                            int64_t(queue_.size() / kChannels));
    queue_.erase(queue_.begin(), queue_.begin() + ptrdiff_t(stale * kChannels));
    queueStart_ += stale;
    if (queue_.empty()) queueStart_ = std::max(queueStart_, from);
    const int64_t skip = queueStart_ - from;  // silence before the queued sound starts
    // With from 8192 and queueStart_ 8492, skip is 300 and up to 724 frames follow the silence.
    // From 1024 up, the sound belongs to a later segment and stays queued.
    if (skip < int64_t(kSegmentFrames)) {
      const size_t n = std::min<size_t>(size_t(kSegmentFrames - skip), queue_.size() / kChannels);
      std::copy_n(queue_.begin(), n * kChannels, out + skip * kChannels);
      queue_.erase(queue_.begin(), queue_.begin() + ptrdiff_t(n * kChannels));
      queueStart_ += int64_t(n);
    }
  }
  buffer_->Unlock(first, firstBytes, second, secondBytes);
}

void MovieSound::Queue(const int16_t* pcm, size_t frames, int64_t firstFrame) {
  std::lock_guard<std::mutex> guard(lock_);
  int64_t end = queueStart_ + int64_t(queue_.size() / kChannels);
  const int64_t fill = FillFrame();
  if (queue_.empty() || firstFrame > end + kLongestGap) {
    queue_.clear();
    queueStart_ = std::max(firstFrame, fill);
    end = queueStart_;
  }
  // What the queue or the ring has already is not taken twice.
  const int64_t from = std::max(end, fill);
  // If the queue ends at 5000 and 4096 frames arrive for 4096, the first 904 are dropped and 3192
  // are kept.
  if (from > firstFrame) {
    const int64_t drop = std::min<int64_t>(from - firstFrame, int64_t(frames));
    pcm += drop * kChannels;
    frames -= size_t(drop);
    firstFrame += drop;
  }
  if (frames == 0) return;
  // Appending must keep the queue gapless, since a frame's time is known only from its distance to
  // queueStart_; a hole is therefore filled with zeros.
  if (queue_.empty()) queueStart_ = firstFrame;
  else if (firstFrame > end) queue_.insert(queue_.end(), size_t(firstFrame - end) * kChannels, int16_t(0));
  queue_.insert(queue_.end(), pcm, pcm + frames * kChannels);
}

int64_t MovieSound::QueuedEnd() const {
  std::lock_guard<std::mutex> guard(lock_);
  return std::max(FillFrame(), queueStart_ + int64_t(queue_.size() / kChannels));
}
