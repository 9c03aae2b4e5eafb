// A short uncompressed clip read once from an entry into a buffer of its own
// and replayed on demand, once or looping, at a volume percentage.
#pragma once
#include <cstdint>
#include <memory>

#include "platform/SoundOutput.h"

class DataSource;
class DirectSoundDevice;

// The canonical 44-byte header of a clip.
struct WaveHeader {
  int channels = 0;
  uint32_t samplesPerSecond = 0;
  uint32_t averageBytesPerSecond = 0;
  int blockAlign = 0;
  int bitsPerSample = 0;
  uint32_t dataSize = 0;
};

// Checks the header layout and that the format is one the output can play
// with data that fits in an entry of entrySize bytes.
bool ParseWaveHeader(const uint8_t* bytes, uint32_t size, uint32_t entrySize, WaveHeader* header);

class WaveSound {
 public:
  WaveSound();
  explicit WaveSound(DirectSoundDevice* device);
  virtual ~WaveSound();
  WaveSound(const WaveSound&) = delete;
  WaveSound& operator=(const WaveSound&) = delete;

  void SetDevice(DirectSoundDevice* device);
  void Release();
  bool Load(DataSource* source, const char* entryName);
  bool Play(bool loop, int volume);
  bool SetVolume(int volume);
  bool Stop();
  bool IsPlaying();
  bool IsLoaded() const { return loaded_; }
  platform::SoundBuffer* GetBuffer() const { return buffer_.get(); }

 private:
  bool loaded_ = false;
  DirectSoundDevice* device_ = nullptr;
  std::unique_ptr<platform::SoundBuffer> buffer_;
};
