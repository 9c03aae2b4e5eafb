/*
 * Opens the installed platform's sound output and borrows it until Release. Create closes an
 * earlier output first and sets ready_ last, so GetOutput gives null until the volume has been
 * read.
 */
#include "runtime/sound/DirectSoundDevice.h"

#include "platform/Platform.h"
#include "platform/SoundOutput.h"

DirectSoundDevice* soundDevice = nullptr;

DirectSoundDevice::DirectSoundDevice() = default;

DirectSoundDevice::~DirectSoundDevice() { Release(); }

bool DirectSoundDevice::Create(platform::Window* window) {
  Release();
  platform::Platform* current = platform::Current();
  platform::SoundOutput* output = current ? current->sound.get() : nullptr;
  if (!output || !output->Open()) return false;
  // The window only set a cooperative level, which this output has no use for.
  (void)window;
  device_ = output;
  primary_ = true;
  ReadPrimaryVolume();
  device_->SetMasterVolume(savedVolume_);
  ready_ = true;
  return true;
}

// Harmless when nothing is open; savedVolume_ keeps its last value.
void DirectSoundDevice::Release() {
  if (device_) device_->Close();
  device_ = nullptr;
  primary_ = false;
  ready_ = false;
}

void DirectSoundDevice::ReadPrimaryVolume() { savedVolume_ = primary_ && device_ ? device_->GetMasterVolume() : 0; }

// Leaves savedVolume_ alone, so the volume from before a mute can still be restored.
bool DirectSoundDevice::SetPrimaryVolume(int32_t volume) {
  if (!primary_ || !device_) return false;
  device_->SetMasterVolume(volume);
  return true;
}
