// A small silent buffer that loops for the whole run, so the output never
// falls idle between sounds.
#pragma once
#include <memory>

#include "platform/SoundOutput.h"

class DirectSoundDevice;

class CSilentSound {
 public:
  CSilentSound();
  ~CSilentSound();
  void Create(DirectSoundDevice* device);
  void init();
  void destroy();
  bool IsStarted() const { return started_; }

 private:
  DirectSoundDevice* device_ = nullptr;
  std::unique_ptr<platform::SoundBuffer> buffer_;
  bool started_ = false;
};

extern CSilentSound* silentSound;
