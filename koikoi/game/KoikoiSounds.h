// The game's sound effects by sound id. There are clips 0..10; a sound
// outside them, or without a clip, plays nothing and is never playing.
// Main thread only; nothing blocks.
#pragma once
#include "koikoi/rules/KoikoiSound.h"

class KoikoiSounds {
 public:
  virtual ~KoikoiSounds() = default;

  virtual void PlaySound(KoikoiSound sound, bool loop) = 0;
  virtual bool IsSoundPlaying(KoikoiSound sound) = 0;
  virtual void StopSound(KoikoiSound sound) = 0;
  // The "muteSE" setting.
  virtual bool IsSEMuted() const = 0;
};
