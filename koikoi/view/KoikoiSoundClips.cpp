/*
 * Fills the sound clips from the archive and plays, stops and queries them by sound id. Load has
 * to run first: a clip without a file, or whose file failed, stays unloaded, and PlaySound and
 * IsSoundPlaying pass over it.
 */
#include "koikoi/view/KoikoiSoundClips.h"

#include "platform/DebugOutput.h"
#include "runtime/image/CPNG.h"
#include "runtime/sound/DirectSoundDevice.h"
#include "runtime/stores/Parameters.h"

namespace {

// The clips the game plays, by sound id; the other ids have none.
struct ClipFile {
  KoikoiSound sound;
  const char* file;
};
constexpr ClipFile kClipFiles[] = {
    {KoikoiSound::kYaku, "A1_06121.WAV"},     {KoikoiSound::kDeal, "B9_07096.WAV"},
    {KoikoiSound::kCardPlayed, "B9_10155.WAV"}, {KoikoiSound::kMatchWon, "B9_15262.WAV"},
    {KoikoiSound::kMatchLost, "B9_15264.WAV"},
};

constexpr int kFullVolume = 100;

}  // namespace

void KoikoiSoundClips::Load() {
  // Without an archive the clips still get their device, and each file is logged as failed.
  DataSource* archive = archiveLookup != nullptr ? archiveLookup(kSoundArchive) : nullptr;
  for (const ClipFile& entry : kClipFiles) {
    WaveSound& clip = Clip(entry.sound);
    clip.SetDevice(soundDevice);
    if (archive == nullptr || !clip.Load(archive, entry.file)) {
      DebugPrintf("SceneKoikoi : %s load failed.\n", entry.file);
    }
  }
}

void KoikoiSoundClips::StopAll() {
  for (WaveSound& clip : clips_) clip.Stop();
}

bool KoikoiSoundClips::IsSEMuted() const { return parameters != nullptr && parameters->GetMuteSE(); }

// Mute and volume are read at the start of a sound; muting later does not stop one through this
// class. ClipExists has to come before Clip, which indexes the array unchecked.
void KoikoiSoundClips::PlaySound(KoikoiSound sound, bool loop) {
  if (IsSEMuted() || !ClipExists(sound)) return;
  WaveSound& clip = Clip(sound);
  if (!clip.IsLoaded()) return;
  clip.Play(loop, parameters != nullptr ? parameters->GetVolumeSE() : kFullVolume);
}

bool KoikoiSoundClips::IsSoundPlaying(KoikoiSound sound) {
  if (!ClipExists(sound)) return false;
  WaveSound& clip = Clip(sound);
  return clip.IsLoaded() && clip.IsPlaying();
}

void KoikoiSoundClips::StopSound(KoikoiSound sound) {
  if (ClipExists(sound)) Clip(sound).Stop();
}
