/*
 * Mixes the playing buffers into one stereo stream. CreateBuffer checks the format and makes a
 * MixerBuffer, which enters itself in the list of the shared Core and leaves it when destroyed.
 * Mix has each listed buffer add its part to a float accumulator, signals the events of the
 * positions passed and turns the sums into 16-bit samples. One mutex in Core guards the list, the
 * master volume and the buffers' cursors, volumes and notifications; Lock gives pointers into the
 * sample bytes without taking it.
 */
#include "platform/SoundMixer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/Event.h"

namespace platform {

// Each -2000 divides the amplitude by ten: -2000 gives 0.1, -600 about 0.5. The silent end gives
// exactly 0, which lets MixInto skip the adding.
float GainOf(int32_t hundredthsOfDecibel) {
  if (hundredthsOfDecibel <= kVolumeSilent) return 0.0f;
  if (hundredthsOfDecibel >= 0) return 1.0f;
  return static_cast<float>(std::pow(10.0, hundredthsOfDecibel / 2000.0));
}

// Shared by the mixer and its buffers, so a buffer that outlives the mixer can still lock it and
// take itself off the list. The pointers in buffers own nothing.
struct SoundMixer::Core {
  mutable std::mutex lock;
  std::vector<MixerBuffer*> buffers;
  int32_t masterVolume = 0;
};

// A ring of PCM bytes with a play cursor in 32.32 fixed point: the high half is the source frame,
// the low half the fraction towards the next. At 22050 Hz step_ is 2^31, half a source frame for
// each output frame.
class MixerBuffer : public SoundBuffer {
 public:
  // Silence is 0x80 in unsigned 8-bit PCM and 0 in signed 16-bit. The buffer enters the list last,
  // with its other fields set, because Mix may reach it as soon as the lock is free.
  MixerBuffer(std::shared_ptr<SoundMixer::Core> core, const PcmFormat& format, uint32_t bytes)
      : core_(std::move(core)), format_(format), data_(bytes, format.bitsPerSample == 8 ? 0x80 : 0) {
    frameBytes_ = static_cast<uint32_t>(format.BlockAlign());
    frames_ = bytes / frameBytes_;
    step_ = (static_cast<uint64_t>(format.samplesPerSecond) << 32) / kOutputRate;
    std::lock_guard<std::mutex> guard(core_->lock);
    core_->buffers.push_back(this);
  }
  // Waits for a running Mix to finish; after that the mixer no longer reaches this buffer.
  ~MixerBuffer() override {
    std::lock_guard<std::mutex> guard(core_->lock);
    auto& list = core_->buffers;
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
  }

  uint32_t Size() const override { return static_cast<uint32_t>(data_.size()); }
  PcmFormat Format() const override { return format_; }

  bool Lock(uint32_t offset, uint32_t bytes, void** first, uint32_t* firstBytes, void** second,
            uint32_t* secondBytes) override {
    uint32_t size = Size();
    if (bytes == 0) {
      offset = 0;
      bytes = size;
    }
    if (offset >= size || bytes > size || !first || !firstBytes) return false;
    // The first piece stops at the buffer's end and the second takes the rest from the start: 50
    // bytes at offset 80 of 100 give 20 and 30.
    uint32_t head = std::min(bytes, size - offset);
    *first = data_.data() + offset;
    *firstBytes = head;
    if (second) *second = head < bytes ? data_.data() : nullptr;
    if (secondBytes) *secondBytes = bytes - head;
    if (head < bytes && (!second || !secondBytes)) return false;
    return true;
  }
  bool Unlock(void*, uint32_t, void*, uint32_t) override { return true; }

  // The cursor stays where it is, so this resumes after Stop; after a run to the end it begins at
  // 0, where MixInto put it.
  bool Play(bool loop) override {
    std::lock_guard<std::mutex> guard(core_->lock);
    playing_ = true;
    loop_ = loop;
    return true;
  }
  bool Stop() override {
    std::lock_guard<std::mutex> guard(core_->lock);
    playing_ = false;
    return true;
  }
  bool IsPlaying() const override {
    std::lock_guard<std::mutex> guard(core_->lock);
    return playing_;
  }
  bool GetCurrentPosition(uint32_t* play) const override {
    if (!play) return false;
    std::lock_guard<std::mutex> guard(core_->lock);
    *play = static_cast<uint32_t>(position_ >> 32) * frameBytes_;
    return true;
  }
  bool SetCurrentPosition(uint32_t position) override {
    if (position >= Size()) return false;
    std::lock_guard<std::mutex> guard(core_->lock);
    // Rounded down to a whole frame: with 4-byte frames, byte 10 gives frame 2, read back as 8.
    position_ = static_cast<uint64_t>(position / frameBytes_) << 32;
    return true;
  }
  bool SetVolume(int32_t volume) override {
    if (volume < kVolumeSilent || volume > 0) return false;
    std::lock_guard<std::mutex> guard(core_->lock);
    volume_ = volume;
    gain_ = GainOf(volume);
    return true;
  }
  int32_t GetVolume() const override {
    std::lock_guard<std::mutex> guard(core_->lock);
    return volume_;
  }
  bool SetNotificationPositions(const std::vector<NotificationPosition>& positions) override {
    for (const auto& p : positions)
      if (p.offset >= Size() || !p.event) return false;
    std::lock_guard<std::mutex> guard(core_->lock);
    notifications_ = positions;
    return true;
  }

  // Called with the core locked. Adds this buffer into acc (stereo floats) and
  // appends the events of the positions passed to fired.
  void MixInto(float* acc, int frames, float master, std::vector<Event*>& fired) {
    if (!playing_ || frames_ == 0) return;
    uint64_t start = position_;
    uint64_t travelled = 0;  // whole frames passed, wraps included
    float gain = gain_ * master;
    int done = 0;
    const uint64_t end = static_cast<uint64_t>(frames_) << 32;
    while (done < frames) {
      // Run to the end of the buffer or of the request, whichever is first.
      uint64_t left = end - position_;
      // Rounded up, so that source frames short of a full step are still heard. With 3 source
      // frames left and a step of 2, two output frames are made and the cursor lands one frame
      // past the end.
      uint64_t fit = (left + step_ - 1) / step_;
      int run = static_cast<int>(std::min<uint64_t>(fit, static_cast<uint64_t>(frames - done)));
      // A silent buffer adds nothing, yet its cursor moves on and its events are still set.
      if (gain > 0.0f) AddRun(acc + 2 * done, run, gain);
      uint64_t before = position_ >> 32;
      position_ += step_ * static_cast<uint64_t>(run);
      done += run;
      if (position_ >= end) {
        travelled += frames_ - before;
        if (loop_) {
          // The overshoot carries into the next round, so looping keeps time. It can exceed the
          // whole buffer when one step is longer than that, hence the remainder and the full
          // rounds added to travelled.
          uint64_t over = position_ - end;
          position_ = over % end;
          travelled += (over / end) * frames_ + (position_ >> 32);
          continue;
        }
        position_ = 0;
        playing_ = false;
        break;
      }
      travelled += (position_ >> 32) - before;
    }
    if (notifications_.empty() || travelled == 0) return;
    uint32_t size = Size();
    uint64_t from = static_cast<uint32_t>(start >> 32) * frameBytes_;
    uint64_t moved = travelled * frameBytes_;
    for (const auto& n : notifications_) {
      // Bytes from the old cursor forward to the position, past the end if need be: from 320 in a
      // buffer of 400, offset 40 is 120 away and fires once moved is at least 120. A position at
      // the old cursor itself needs a full round. Each entry fires at most once a call.
      uint64_t distance = (n.offset + size - from) % size;
      if (distance == 0 ? moved >= size : distance <= moved) fired.push_back(n.event);
    }
  }

  // The caller holds the core lock, as for the two methods below; std::mutex must not be locked
  // again by the same thread.
  void NotificationEvents(std::vector<Event*>& out) const {
    for (const auto& n : notifications_) out.push_back(n.event);
  }
  bool PlayingLocked() const { return playing_; }
  bool HasNotificationsLocked() const { return !notifications_.empty(); }

 private:
  float SampleAt(uint32_t frame, int channel) const {
    const uint8_t* p = data_.data() + frame * frameBytes_;
    // Unsigned 8-bit samples are centred on 128 and scaled to the 16-bit range: 0 gives -32768,
    // 255 gives 32512.
    if (format_.bitsPerSample == 8) return (static_cast<int>(p[channel]) - 128) * 256.0f;
    int16_t s;
    std::memcpy(&s, p + 2 * channel, 2);
    return s;
  }

  // The source's 16-bit sample of frame f and channel c (c < channels).
  int16_t Sample16(uint32_t f, int c) const {
    int16_t v;
    std::memcpy(&v, data_.data() + size_t(f) * frameBytes_ + 2 * c, 2);
    return v;
  }

  // Adds run output frames from position_ on; MixInto moves the cursor afterwards and has chosen
  // run so that each frame starts inside the buffer.
  void AddRun(float* acc, int run, float gain) {
    const int channels = format_.channels;
    uint64_t pos = position_;
    if (format_.bitsPerSample == 16) {
      const uint8_t* p = data_.data() + (pos >> 32) * frameBytes_;
      // At this step the cursor never has a fraction, since it is set to whole frames and moves by
      // whole frames, so nothing needs interpolating.
      if (step_ == (uint64_t{1} << 32)) {
        // One source frame a frame: each sample times the gain, added; eight
        // samples a step where SSE2 is there (the same float operations).
        int i = 0;
#if defined(__SSE2__)
        const __m128 g = _mm_set1_ps(gain);
        // Eight 16-bit samples widened to two sets of four floats.
        auto widen = [](__m128i v, __m128& lo, __m128& hi) {
          // Pairing a sample with itself puts it in the high half of a 32-bit lane, and the
          // arithmetic shift brings it down with its sign: 0xFFFE becomes 0xFFFEFFFE, then -2.
          lo = _mm_cvtepi32_ps(_mm_srai_epi32(_mm_unpacklo_epi16(v, v), 16));
          hi = _mm_cvtepi32_ps(_mm_srai_epi32(_mm_unpackhi_epi16(v, v), 16));
        };
#endif
        if (channels == 2) {
#if defined(__SSE2__)
          for (; i + 8 <= 2 * run; i += 8) {
            __m128 lo, hi;
            widen(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 2 * i)), lo, hi);
            _mm_storeu_ps(acc + i, _mm_add_ps(_mm_loadu_ps(acc + i), _mm_mul_ps(lo, g)));
            _mm_storeu_ps(acc + i + 4, _mm_add_ps(_mm_loadu_ps(acc + i + 4), _mm_mul_ps(hi, g)));
          }
#endif
          for (; i < 2 * run; ++i) {
            int16_t v;
            std::memcpy(&v, p + 2 * i, 2);
            acc[i] += v * gain;
          }
        } else {
#if defined(__SSE2__)
          for (; i + 8 <= run; i += 8) {
            __m128 lo, hi;
            widen(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 2 * i)), lo, hi);
            lo = _mm_mul_ps(lo, g);
            hi = _mm_mul_ps(hi, g);
            float* a = acc + 2 * i;
            // Each mono sample to both sides: x0 x0 x1 x1 ...
            _mm_storeu_ps(a, _mm_add_ps(_mm_loadu_ps(a), _mm_unpacklo_ps(lo, lo)));
            _mm_storeu_ps(a + 4, _mm_add_ps(_mm_loadu_ps(a + 4), _mm_unpackhi_ps(lo, lo)));
            _mm_storeu_ps(a + 8, _mm_add_ps(_mm_loadu_ps(a + 8), _mm_unpacklo_ps(hi, hi)));
            _mm_storeu_ps(a + 12, _mm_add_ps(_mm_loadu_ps(a + 12), _mm_unpackhi_ps(hi, hi)));
          }
#endif
          for (; i < run; ++i) {
            int16_t v;
            std::memcpy(&v, p + 2 * i, 2);
            const float x = v * gain;
            acc[2 * i] += x;
            acc[2 * i + 1] += x;
          }
        }
        return;
      }
      // Linear interpolation; only the buffer's last frame needs the wrap
      // (its neighbour the first frame when looping, itself otherwise), so the
      // frames before it run without the test.
      const uint64_t last = uint64_t(frames_ - 1) << 32;
      int plain = 0;
      // Counts the output frames that start before the last source frame, so that f + 1 stays in
      // the buffer. With 10 source frames, a cursor at 0 and a step of a half, 18 are plain; those
      // at 9 and 9.5 go to AddRunAnyFormat.
      if (pos < last) plain = static_cast<int>(std::min<uint64_t>((last - pos + step_ - 1) / step_, uint64_t(run)));
      constexpr float kFraction = 1.0f / 4294967296.0f;
      int i = 0;
      if (channels == 2) {
#if defined(__SSE2__)
        // Two output frames a step: each frame's four samples (left and right
        // of the frame and its neighbour) lie side by side in the buffer.
        const __m128 g = _mm_set1_ps(gain);
        auto frameAt = [&](uint64_t at) {
          const __m128i v = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(data_.data() + (at >> 32) * 4));
          return _mm_cvtepi32_ps(_mm_srai_epi32(_mm_unpacklo_epi16(v, v), 16));  // l0 r0 l1 r1
        };
        for (; i + 2 <= plain; i += 2, pos += 2 * step_) {
          const uint64_t next = pos + step_;
          const __m128 x = frameAt(pos), y = frameAt(next);
          const float tx = static_cast<float>(pos & 0xFFFFFFFFu) * kFraction;
          const float ty = static_cast<float>(next & 0xFFFFFFFFu) * kFraction;
          // a takes the current left and right samples of both output frames, b those of their
          // neighbours; t repeats each frame's fraction for its two sides.
          const __m128 a = _mm_shuffle_ps(x, y, _MM_SHUFFLE(1, 0, 1, 0));
          const __m128 b = _mm_shuffle_ps(x, y, _MM_SHUFFLE(3, 2, 3, 2));
          const __m128 t = _mm_setr_ps(tx, tx, ty, ty);
          const __m128 mixed = _mm_mul_ps(_mm_add_ps(a, _mm_mul_ps(_mm_sub_ps(b, a), t)), g);
          _mm_storeu_ps(acc + 2 * i, _mm_add_ps(_mm_loadu_ps(acc + 2 * i), mixed));
        }
#endif
        for (; i < plain; ++i, pos += step_) {
          const uint32_t f = static_cast<uint32_t>(pos >> 32);
          const float t = static_cast<float>(pos & 0xFFFFFFFFu) * kFraction;
          const float l0 = Sample16(f, 0), l1 = Sample16(f + 1, 0);
          const float r0 = Sample16(f, 1), r1 = Sample16(f + 1, 1);
          acc[2 * i] += (l0 + (l1 - l0) * t) * gain;
          acc[2 * i + 1] += (r0 + (r1 - r0) * t) * gain;
        }
      } else {
        for (; i < plain; ++i, pos += step_) {
          const uint32_t f = static_cast<uint32_t>(pos >> 32);
          const float t = static_cast<float>(pos & 0xFFFFFFFFu) * kFraction;
          const float a = Sample16(f, 0), b = Sample16(f + 1, 0);
          const float x = (a + (b - a) * t) * gain;
          acc[2 * i] += x;
          acc[2 * i + 1] += x;
        }
      }
      // pos has moved along with i, so the rest goes on at the matching source frame.
      AddRunAnyFormat(acc + 2 * i, run - i, gain, pos);
      return;
    }
    AddRunAnyFormat(acc, run, gain, pos);
  }

  // Any format, any rate, frame by frame.
  void AddRunAnyFormat(float* acc, int run, float gain, uint64_t pos) const {
    const int channels = format_.channels;
    for (int i = 0; i < run; ++i, pos += step_) {
      uint32_t f = static_cast<uint32_t>(pos >> 32);
      uint32_t g = f + 1;
      if (g >= frames_) g = loop_ ? 0 : f;
      float t = static_cast<float>(pos & 0xFFFFFFFFu) * (1.0f / 4294967296.0f);
      float l = SampleAt(f, 0) + (SampleAt(g, 0) - SampleAt(f, 0)) * t;
      float r = l;
      if (channels == 2) r = SampleAt(f, 1) + (SampleAt(g, 1) - SampleAt(f, 1)) * t;
      acc[2 * i] += l * gain;
      acc[2 * i + 1] += r * gain;
    }
  }

  std::shared_ptr<SoundMixer::Core> core_;
  PcmFormat format_;
  std::vector<uint8_t> data_;
  uint32_t frameBytes_ = 4;
  uint32_t frames_ = 0;
  uint64_t step_ = 0;      // source frames per output frame, 32.32
  uint64_t position_ = 0;  // source frame, 32.32
  bool playing_ = false;
  bool loop_ = false;
  int32_t volume_ = 0;
  float gain_ = 1.0f;
  // The events are borrowed: they must live until the positions are replaced or the buffer is
  // destroyed.
  std::vector<NotificationPosition> notifications_;
};

SoundMixer::SoundMixer() : core_(std::make_shared<Core>()) {}
SoundMixer::~SoundMixer() = default;

// These limits keep the divisors in MixerBuffer above zero: a frame is 1 to 4 bytes, and step_ is
// positive from 1000 Hz on. At least one whole frame fits.
std::unique_ptr<SoundBuffer> SoundMixer::CreateBuffer(const PcmFormat& format, uint32_t bytes) {
  if (format.channels < 1 || format.channels > 2) return nullptr;
  if (format.bitsPerSample != 8 && format.bitsPerSample != 16) return nullptr;
  if (format.samplesPerSecond < 1000 || format.samplesPerSecond > 192000) return nullptr;
  if (bytes < static_cast<uint32_t>(format.BlockAlign())) return nullptr;
  return std::make_unique<MixerBuffer>(core_, format, bytes);
}

// Float sums let loud buffers exceed 16 bits until the clamp at the end. accumulator_ is used
// outside the lock, so calls to Mix must not overlap.
void SoundMixer::Mix(int16_t* out, int frames) {
  if (frames <= 0) return;
  accumulator_.assign(static_cast<size_t>(frames) * 2, 0.0f);
  std::vector<Event*> fired;
  {
    std::lock_guard<std::mutex> guard(core_->lock);
    float master = GainOf(core_->masterVolume);
    for (MixerBuffer* b : core_->buffers) b->MixInto(accumulator_.data(), frames, master, fired);
    // The events belong to the buffers' owners, who may let a buffer go the
    // moment the lock is free: they are signalled while it is still held.
    for (Event* e : fired) e->Set();
  }
  // Clamped, then rounded to the nearest (ties to even, as lrintf in the
  // default rounding mode).
  size_t i = 0;
  const size_t count = accumulator_.size();
#if defined(__SSE2__)
  const __m128 high = _mm_set1_ps(32767.0f), low = _mm_set1_ps(-32768.0f);
  // Clamping comes before the conversion, because _mm_cvtps_epi32 turns a value too large for 32
  // bits into the most negative one.
  for (; i + 8 <= count; i += 8) {
    const __m128 a = _mm_max_ps(_mm_min_ps(_mm_loadu_ps(accumulator_.data() + i), high), low);
    const __m128 b = _mm_max_ps(_mm_min_ps(_mm_loadu_ps(accumulator_.data() + i + 4), high), low);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_packs_epi32(_mm_cvtps_epi32(a), _mm_cvtps_epi32(b)));
  }
#endif
  for (; i < count; ++i) {
    float v = accumulator_[i];
    v = v > 32767.0f ? 32767.0f : (v < -32768.0f ? -32768.0f : v);
    out[i] = static_cast<int16_t>(std::lrintf(v));
  }
}

void SoundMixer::SetMasterVolume(int32_t volume) {
  std::lock_guard<std::mutex> guard(core_->lock);
  // Clamps, where a buffer's SetVolume refuses a value out of range.
  core_->masterVolume = std::clamp(volume, kVolumeSilent, 0);
}

int32_t SoundMixer::GetMasterVolume() const {
  std::lock_guard<std::mutex> guard(core_->lock);
  return core_->masterVolume;
}

// A snapshot: playing may change once the lock is free, and the event pointers are good only while
// their owners keep the events.
std::vector<SoundMixer::StreamingBuffer> SoundMixer::StreamingBuffers() const {
  std::vector<StreamingBuffer> result;
  std::lock_guard<std::mutex> guard(core_->lock);
  for (MixerBuffer* b : core_->buffers) {
    if (!b->HasNotificationsLocked()) continue;
    StreamingBuffer entry{b->PlayingLocked(), {}};
    b->NotificationEvents(entry.events);
    result.push_back(std::move(entry));
  }
  return result;
}

}  // namespace platform
