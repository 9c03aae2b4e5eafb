// Sound output: secondary buffers of PCM that the system fills and plays, mixed
// into one 44100 Hz 16-bit stereo stream. Volumes are in hundredths of a
// decibel, -10000 (silence) to 0. A buffer's play cursor is the byte being
// heard; notification positions set an event when the cursor reaches them.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

namespace platform {

class Event;

inline constexpr int kOutputRate = 44100;
inline constexpr int kVolumeSilent = -10000;

struct PcmFormat {
  int channels = 2;
  int samplesPerSecond = kOutputRate;
  int bitsPerSample = 16;
  int BlockAlign() const { return channels * bitsPerSample / 8; }
};

struct NotificationPosition {
  uint32_t offset;
  Event* event;
};

class SoundBuffer {
 public:
  virtual ~SoundBuffer() = default;
  virtual uint32_t Size() const = 0;
  virtual PcmFormat Format() const = 0;
  // Gives the bytes [offset, offset + bytes) as up to two pieces (the second
  // when the range wraps past the end); bytes 0 means the whole buffer.
  virtual bool Lock(uint32_t offset, uint32_t bytes, void** first, uint32_t* firstBytes, void** second,
                    uint32_t* secondBytes) = 0;
  virtual bool Unlock(void* first, uint32_t firstBytes, void* second, uint32_t secondBytes) = 0;
  virtual bool Play(bool loop) = 0;
  virtual bool Stop() = 0;
  virtual bool IsPlaying() const = 0;
  virtual bool GetCurrentPosition(uint32_t* play) const = 0;
  virtual bool SetCurrentPosition(uint32_t position) = 0;
  virtual bool SetVolume(int32_t hundredthsOfDecibel) = 0;
  virtual int32_t GetVolume() const = 0;
  // Replaces the notification positions; offsets must lie inside the buffer.
  virtual bool SetNotificationPositions(const std::vector<NotificationPosition>& positions) = 0;
};

class SoundOutput {
 public:
  virtual ~SoundOutput() = default;
  // Opens the output device; false when there is none (the system then runs silent).
  virtual bool Open() = 0;
  virtual void Close() = 0;
  virtual bool IsOpen() const = 0;
  // A stopped, silent buffer; null for a format the mixer cannot play
  // (1 or 2 channels of 8 or 16 bits, 1000 to 192000 Hz) or a size of 0.
  virtual std::unique_ptr<SoundBuffer> CreateBuffer(const PcmFormat& format, uint32_t bytes) = 0;
  virtual void SetMasterVolume(int32_t hundredthsOfDecibel) = 0;
  virtual int32_t GetMasterVolume() const = 0;
};

std::unique_ptr<SoundOutput> MakeHeadlessSoundOutput();
// Defined in platform_sdl.
std::unique_ptr<SoundOutput> MakeSdlSoundOutput();

}  // namespace platform
