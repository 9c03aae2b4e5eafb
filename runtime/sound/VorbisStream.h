// One playing Ogg Vorbis track (music, a voice or an effect) with its own
// decoder thread. A track may have an introduction played once and a body
// that loops. Fades move the volume in percentage steps on the 10 ms clock.
#pragma once
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>

#include "runtime/sound/SoundStreamBuffer.h"
#include "runtime/sound/VorbisDecoder.h"

class DataSource;
struct SoundLevelMeter;

class VorbisStream : private PcmSink {
 public:
  enum State { kStopped = 0, kPlaying = 1, kFadingIn = 2, kFadingOut = 3 };

  VorbisStream(DataSource* firstPart, DataSource* secondPart, int sampleRate, int channels, bool loop, int volume,
               SoundLevelMeter* meter = nullptr);
  ~VorbisStream() override;
  VorbisStream(const VorbisStream&) = delete;
  VorbisStream& operator=(const VorbisStream&) = delete;

  void Open(DataSource* firstPart, DataSource* secondPart, int sampleRate, int channels, bool loop, int volume);
  // Asks the thread to end and joins it (its waits are bounded).
  void StopThread();
  // A sound that plays on without a fade takes the volume at once; false
  // (and no change) while it fades or once it has ended.
  bool SetVolume(int percent);
  bool FadeIn(int interval, int step, int target);
  bool FadeOut(int interval, int step, int target);

  int GetState() const { return state_.load(); }
  bool IsFinished() const { return finished_.load(); }
  uint32_t GetWritten() const { return written_.load(); }
  SoundStreamBuffer* GetSoundBuffer() const { return soundBuffer_.get(); }

 private:
  bool StartFade(int direction, int interval, int step, int target);
  void ThreadEntry();
  void ThreadMain();
  bool OpenDecoder();
  void ClearDecoder();
  void FadeStep();
  void WriteAll(const void* data, uint32_t bytes, bool drainMode);
  void EndSequence();
  bool Continue() override;
  bool Consume(const int16_t* samples, uint32_t bytes) override;

  std::thread thread_;
  std::unique_ptr<SoundStreamBuffer> soundBuffer_;
  int sampleRate_ = 0;
  int channels_ = 0;
  bool loop_ = false;
  std::unique_ptr<uint8_t[]> conversion_;
  DataSource* currentSource_ = nullptr;
  DataSource* firstPart_ = nullptr;
  DataSource* secondPart_ = nullptr;
  std::atomic<bool> finished_{false};
  std::atomic<int> state_{kStopped};
  std::atomic<bool> stopRequested_{false};
  std::atomic<bool> fading_{false};
  std::mutex fadeLock_;
  uint32_t lastFadeStep_ = 0;
  std::atomic<int> fadeInterval_{0};
  VorbisDecoder decoder_;
  bool emptySource_ = false;
  std::atomic<uint32_t> written_{0};
  SoundLevelMeter* meter_ = nullptr;
};
