/*
 * Starts a buffer of zeros looping on the sound device and stops it again. Create keeps the device
 * pointer and calls init; destroy, which the destructor also runs, acts only after init got as far
 * as a playing buffer.
 */
#include "runtime/sound/CSilentSound.h"

#include <cstring>

#include "platform/DebugOutput.h"
#include "runtime/sound/DirectSoundDevice.h"

CSilentSound* silentSound = nullptr;

CSilentSound::CSilentSound() = default;

CSilentSound::~CSilentSound() { destroy(); }

void CSilentSound::Create(DirectSoundDevice* device) {
  device_ = device;
  init();
}

void CSilentSound::init() {
  if (started_) return;
  platform::PcmFormat format{2, 44100, 16};
  if (!device_ || !device_->IsReady()) {
    DebugPrintf("CSilentSound::init() : DirectSound is not initialized.\n");
    return;
  }
  // 1024 bytes at 4 bytes a frame are 256 frames, about 5.8 ms per round.
  buffer_ = device_->GetOutput()->CreateBuffer(format, 1024);
  if (!buffer_) {
    DebugPrintf("CSilentSound::init() : CreateSoundBuffer() failed.\n");
    return;
  }
  void* first = nullptr;
  void* second = nullptr;
  uint32_t firstBytes = 0, secondBytes = 0;
  if (buffer_->Lock(0, 0, &first, &firstBytes, &second, &secondBytes)) {
    if (first) std::memset(first, 0, firstBytes);
    if (second) std::memset(second, 0, secondBytes);
    buffer_->Unlock(first, firstBytes, second, secondBytes);
  }
  if (!buffer_->Play(true)) {
    DebugPrintf("CSilentSound::init() : Play() failed.\n");
    return;
  }
  // Set last, so an init that failed earlier can simply be called again.
  started_ = true;
}

void CSilentSound::destroy() {
  if (!started_) return;
  DebugPrintf("CSilentSound::destroy() is called.\n");
  buffer_->Stop();
  buffer_.reset();
  started_ = false;
}
