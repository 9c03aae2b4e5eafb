// The card game's sound effects: one clip per sound id 0..10, of which five
// have a file in the "se" archive ("A1_06121.WAV" for a yaku and the four
// "B9_*.WAV" of the deal, a card put down, the match won and lost). A clip
// plays at the "volumeSE" setting (100 without settings) unless "muteSE" is
// on; a file that cannot be read is logged and leaves its clip silent.
//
// Reads the program's settings, sound device and archives (the ones set when
// Load runs). Owns its clips. Main thread only; nothing blocks.
#pragma once
#include <array>

#include "koikoi/game/KoikoiSounds.h"
#include "runtime/archive/ArchiveId.h"
#include "runtime/sound/WaveSound.h"

class KoikoiSoundClips final : public KoikoiSounds {
 public:
  static constexpr int kSoundIds = 11;
  static constexpr int kSoundArchive = ArchiveNumber(ArchiveId::kSound);

  // Puts each clip with a file on the program's sound device and fills it.
  void Load();
  void StopAll();

  void PlaySound(KoikoiSound sound, bool loop) override;
  bool IsSoundPlaying(KoikoiSound sound) override;
  void StopSound(KoikoiSound sound) override;
  bool IsSEMuted() const override;

 private:
  static bool ClipExists(KoikoiSound sound) {
    return KoikoiSoundNumber(sound) >= 0 && KoikoiSoundNumber(sound) < kSoundIds;
  }
  WaveSound& Clip(KoikoiSound sound) { return clips_[size_t(KoikoiSoundNumber(sound))]; }

  std::array<WaveSound, kSoundIds> clips_;
};
