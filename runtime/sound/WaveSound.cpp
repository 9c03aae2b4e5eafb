/*
 * Loads a whole clip into one sound buffer and replays it from there. Load reads the 44-byte
 * header, has ParseWaveHeader check it, creates a buffer of exactly the data size and copies the
 * samples in. A device must be set first, and Play and SetVolume refuse until a Load has
 * succeeded. Volumes are percentages, converted to attenuation on their way to the buffer.
 */
#include "runtime/sound/WaveSound.h"

#include <cstring>

#include "runtime/io/DataSource.h"
#include "runtime/sound/DirectSoundDevice.h"
#include "runtime/sound/VolumeToAttenuation.h"

namespace {
constexpr uint32_t kHeaderSize = 44;
uint32_t Le32(const uint8_t* p) { return p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24; }
uint16_t Le16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
}  // namespace

// Accepts a single layout: a 16-byte "fmt " chunk with format tag 1, followed directly by "data"
// at offset 36. A file with another chunk in between is refused. The output is written only on
// success, and a null header just checks.
bool ParseWaveHeader(const uint8_t* b, uint32_t size, uint32_t entrySize, WaveHeader* header) {
  if (!b || size != kHeaderSize) return false;
  if (std::memcmp(b, "RIFF", 4) != 0 || std::memcmp(b + 8, "WAVE", 4) != 0 || std::memcmp(b + 12, "fmt ", 4) != 0 ||
      Le32(b + 16) != 16 || Le16(b + 20) != 1 || std::memcmp(b + 36, "data", 4) != 0)
    return false;
  WaveHeader h;
  h.channels = Le16(b + 22);
  h.samplesPerSecond = Le32(b + 24);
  h.averageBytesPerSecond = Le32(b + 28);
  h.blockAlign = Le16(b + 32);
  h.bitsPerSample = Le16(b + 34);
  h.dataSize = Le32(b + 40);
  // The header is outside input: only formats the mixer plays, consistent
  // with themselves, and data that the entry really holds.
  if (h.channels < 1 || h.channels > 2) return false;
  if (h.bitsPerSample != 8 && h.bitsPerSample != 16) return false;
  // 16-bit stereo must give 2 * 16 / 8 = 4 bytes a frame, and at 44100 Hz 176400 bytes a second in
  // the check below.
  if (h.blockAlign != h.channels * h.bitsPerSample / 8) return false;
  if (h.samplesPerSecond < 1000 || h.samplesPerSecond > 192000) return false;
  if (h.averageBytesPerSecond != h.samplesPerSecond * static_cast<uint32_t>(h.blockAlign)) return false;
  // At least one whole frame is required. The entry size is compared with 44 before the
  // subtraction, which would otherwise wrap to a huge limit.
  if (h.dataSize < static_cast<uint32_t>(h.blockAlign) || entrySize < kHeaderSize ||
      h.dataSize > entrySize - kHeaderSize)
    return false;
  if (header) *header = h;
  return true;
}

WaveSound::WaveSound() = default;

WaveSound::WaveSound(DirectSoundDevice* device) { SetDevice(device); }

WaveSound::~WaveSound() { Release(); }

void WaveSound::SetDevice(DirectSoundDevice* device) {
  // Release also clears device_, so the new device is stored after it.
  Release();
  device_ = device;
}

void WaveSound::Release() {
  if (buffer_) buffer_->Stop();
  buffer_.reset();
  device_ = nullptr;
  loaded_ = false;
}

bool WaveSound::Load(DataSource* source, const char* entryName) {
  if (!device_) return false;
  // The old clip is dropped before the new one is tried, so a failed Load leaves nothing to play.
  // Only a missing device returns before that.
  loaded_ = false;
  if (buffer_) buffer_->Stop();
  buffer_.reset();
  if (!source || !entryName) return false;
  if (!source->OpenEntry(entryName)) return false;
  uint8_t bytes[kHeaderSize];
  int32_t got = source->Read(bytes, kHeaderSize);
  WaveHeader header;
  if (got != static_cast<int32_t>(kHeaderSize) ||
      !ParseWaveHeader(bytes, kHeaderSize, source->Size(), &header) || !device_->GetOutput()) {
    source->CloseEntry();
    return false;
  }
  platform::PcmFormat format{header.channels, static_cast<int>(header.samplesPerSecond), header.bitsPerSample};
  buffer_ = device_->GetOutput()->CreateBuffer(format, header.dataSize);
  if (!buffer_) {
    source->CloseEntry();
    return false;
  }
  void* first = nullptr;
  void* second = nullptr;
  uint32_t firstBytes = 0, secondBytes = 0;
  if (!buffer_->Lock(0, 0, &first, &firstBytes, &second, &secondBytes)) {
    source->CloseEntry();
    buffer_.reset();
    return false;
  }
  uint32_t total = 0;
  // Read may deliver less than was asked, so it is repeated until the locked range is full or the
  // source gives nothing more.
  while (total < firstBytes) {
    int32_t n = source->Read(static_cast<uint8_t*>(first) + total, firstBytes - total);
    if (n <= 0) break;
    total += static_cast<uint32_t>(n);
  }
  source->CloseEntry();
  // Unlocked whatever the number of bytes read; the result is kept apart so that a short read
  // cannot skip the call.
  bool unlocked = buffer_->Unlock(first, firstBytes, second, secondBytes);
  loaded_ = total > 0 && unlocked;
  if (!loaded_) buffer_.reset();
  return loaded_;
}

bool WaveSound::Play(bool loop, int volume) {
  if (!buffer_ || !loaded_) return false;
  // Stopping and rewinding first makes a clip that is still sounding start again from its
  // beginning. The volume is set before playback starts, so no sound goes out at the old one; 50
  // percent becomes -602.
  if (!buffer_->Stop()) return false;
  if (!buffer_->SetVolume(VolumeToAttenuation(volume))) return false;
  if (!buffer_->SetCurrentPosition(0)) return false;
  return buffer_->Play(loop);
}

bool WaveSound::SetVolume(int volume) {
  if (!loaded_ || !buffer_) return false;
  return buffer_->SetVolume(VolumeToAttenuation(volume));
}

bool WaveSound::Stop() {
  if (!buffer_) return false;
  return buffer_->Stop();
}

bool WaveSound::IsPlaying() { return loaded_ && buffer_ && buffer_->IsPlaying(); }
