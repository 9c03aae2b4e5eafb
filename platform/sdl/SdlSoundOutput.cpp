/*
 * Plays sound through an SDL device whose callback pulls 16-bit stereo from the mixer that also
 * makes the buffers. Open starts with Close, so it can be called again, and Close releases just
 * what Open obtained.
 */
#include "platform/sdl/SdlSoundOutput.h"

#include <SDL.h>

#include "platform/DebugOutput.h"

namespace platform {
namespace {
// Shared by all instances, so repeated failures are reported once.
bool silenceReported = false;
void ReportSilence(const char* why) {
  if (silenceReported) return;
  silenceReported = true;
  DebugPrintf("SdlSoundOutput::Open() : no audio device (%s); running without sound.\n", why);
}
}  // namespace

SdlSoundOutput::~SdlSoundOutput() { Close(); }

bool SdlSoundOutput::Open() {
  Close();
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    ReportSilence(SDL_GetError());
    return false;
  }
  subsystem_ = true;
  SDL_AudioSpec want{};
  want.freq = kOutputRate;
  want.format = AUDIO_S16SYS;
  want.channels = 2;
  want.samples = 1024;
  want.callback = &SdlSoundOutput::Callback;
  want.userdata = this;
  SDL_AudioSpec have{};
  // With no changes allowed, SDL converts for the device and the callback gets exactly the format
  // asked for.
  device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (device_ == 0) {
    ReportSilence(SDL_GetError());
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    subsystem_ = false;
    return false;
  }
  // SDL opens a device paused.
  SDL_PauseAudioDevice(device_, 0);
  return true;
}

void SdlSoundOutput::Close() {
  if (device_ != 0) {
    // No callback runs once this returns, so the mixer can then be destroyed.
    SDL_CloseAudioDevice(device_);
    device_ = 0;
  }
  if (subsystem_) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    subsystem_ = false;
  }
}

std::unique_ptr<SoundBuffer> SdlSoundOutput::CreateBuffer(const PcmFormat& format, uint32_t bytes) {
  if (device_ == 0) return nullptr;
  return mixer_.CreateBuffer(format, bytes);
}

void SdlSoundOutput::Callback(void* self, uint8_t* stream, int length) {
  auto* output = static_cast<SdlSoundOutput*>(self);
  // A stereo frame is 4 bytes: 4096 bytes are 1024 frames.
  output->mixer_.Mix(reinterpret_cast<int16_t*>(stream), length / 4);
}

std::unique_ptr<SoundOutput> MakeSdlSoundOutput() { return std::make_unique<SdlSoundOutput>(); }

}  // namespace platform
