// The engine's music, sound effects, voices and movies: ".playBGM",
// ".playSE", ".playSE2", ".playVoice", the voice of a message, the backlog's
// voice replay and ".movie", the sounds on the channels (SoundChannels) and
// the movie through the one movie player. The settings decide what may
// sound and how loud; the context records the music and the looping
// effects, so that a load or a replay starts them again.
#include <thread>

#include "platform/DebugOutput.h"
#include "runtime/archive/Archives.h"
#include "runtime/display/MainWindow.h"
#include "runtime/movie/CMovie.h"
#include "runtime/stores/Parameters.h"
#include "story/engine/ScriptEngine.h"

namespace {

struct SoundSettings {
  bool muted;
  int volume;
};

// Without a settings object nothing is muted and everything plays at 100.
SoundSettings MusicSettings() {
  return parameters ? SoundSettings{parameters->GetMuteBGM(), parameters->GetVolumeBGM()} : SoundSettings{false, 100};
}
SoundSettings EffectSettings() {
  return parameters ? SoundSettings{parameters->GetMuteSE(), parameters->GetVolumeSE()} : SoundSettings{false, 100};
}
SoundSettings VoiceSettings() {
  return parameters ? SoundSettings{parameters->GetMuteVoice(), parameters->GetVolumeVoice()}
                    : SoundSettings{false, 100};
}

}  // namespace

// ---- Music ----

void ScriptEngine::cmdif_PlayBGM(const std::string& name, int fadeIn, int fadeOut) {
  DebugPrintf("PLAY %s\n", name.c_str());
  const bool playing = sound_.Playing(SoundChannel::kMusic) != nullptr;
  if (context_) {
    // The same music plays on: no restart, no fade.
    if (playing && name == context_->bgmFilename) return;
    context_->SetBGM(name);
  }
  sound_.End(SoundChannel::kMusic, fadeOut);
  const SoundSettings music = MusicSettings();
  // Muted, the name stays recorded, so that a later replay plays it.
  if (music.muted || name.empty()) return;
  sound_.Start(SoundChannel::kMusic, name, true, music.volume, fadeIn);
}

void ScriptEngine::FadeoutBGM() { sound_.FadeOut(SoundChannel::kMusic); }

// ---- Effects ----

void ScriptEngine::PlayEffect(SoundChannel channel, const std::string& name, bool loop, int fadeIn, int fadeOut) {
  const bool second = channel == SoundChannel::kEffect2;
  const bool playing = sound_.Playing(channel) != nullptr;
  if (context_) {
    const std::string& recorded = second ? context_->se2Filename : context_->se1Filename;
    if (playing && !name.empty() && name == recorded) return;
    // Only looping effects sound again after a load.
    const std::string keep = loop ? name : std::string();
    if (second)
      context_->SetSE2(keep);
    else
      context_->SetSE1(keep);
  }
  sound_.End(channel, fadeOut);
  const SoundSettings effects = EffectSettings();
  if (effects.muted || name.empty()) return;
  sound_.Start(channel, name, loop, effects.volume, fadeIn);
}

void ScriptEngine::cmdif_PlaySE(const std::string& name, bool loop, int fadeIn, int fadeOut) {
  PlayEffect(SoundChannel::kEffect1, name, loop, fadeIn, fadeOut);
}

void ScriptEngine::cmdif_PlaySE2(const std::string& name, bool loop, int fadeIn, int fadeOut) {
  PlayEffect(SoundChannel::kEffect2, name, loop, fadeIn, fadeOut);
}

void ScriptEngine::FadeoutSE() {
  sound_.FadeOut(SoundChannel::kEffect1);
  sound_.FadeOut(SoundChannel::kEffect2);
}

// ---- Voices ----

void ScriptEngine::cmdif_PlayVoice(const std::string& name) {
  StopVoice();
  if (VoiceSettings().muted || name.empty()) return;
  PlayVoice(name);
}

bool ScriptEngine::PlayVoice(const std::string& name) {
  StopVoice();
  if (name.empty()) return false;
  // The first two bytes name the speaking character.
  if (name.size() >= 2 && parameters && !parameters->GetVoiceEnabled(name.substr(0, 2))) return false;
  const SoundSettings voice = VoiceSettings();
  if (voice.muted) return true;
  sound_.Start(SoundChannel::kVoice, name, false, voice.volume, 0);
  return true;
}

void ScriptEngine::StopVoice() {
  if (sound_.IsVoicePlaying()) {
    sound_.AskVoiceToStop();
    int polls = 0;
    for (; polls < kVoiceStopPolls; ++polls) {
      UpdateFrame();
      if (!sound_.IsVoicePlaying()) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (polls == kVoiceStopPolls) {
      DebugPrintf("ScriptEngine::StopVoice() : the voice did not end.\n");
      sound_.ForgetVoice();
    }
    if (currentStage_) currentStage_->ResetAnimations();
  }
  sound_.SilenceVoiceLevel();
}

// Only the slot: the pass has looked at the player already, and stepping the
// frame again here would run effects twice in auto mode.
bool ScriptEngine::IsVoicePlaying() { return sound_.IsVoicePlaying(); }

void ScriptEngine::StopLipSync() {
  if (currentStage_) currentStage_->ResetMouths();
}

// ---- Settings ----

// Takes effect at once: a kind muted now falls silent (its names stay
// recorded, so unmuting and a replay bring them back), and what plays on
// takes the new volume.
void ScriptEngine::SoundPropertyChanged() {
  if (!context_) {
    DebugPrintf("ScriptEngine::SoundPropertyChanged() : context == NULL\n");
    return;
  }
  const SoundSettings music = MusicSettings(), effects = EffectSettings(), voice = VoiceSettings();
  if (music.muted)
    FadeoutBGM();
  else
    sound_.SetVolume(SoundChannel::kMusic, music.volume);
  if (effects.muted) {
    FadeoutSE();
  } else {
    sound_.SetVolume(SoundChannel::kEffect1, effects.volume);
    sound_.SetVolume(SoundChannel::kEffect2, effects.volume);
  }
  if (voice.muted)
    StopVoice();
  else
    sound_.SetVolume(SoundChannel::kVoice, voice.volume);
}

// ---- Movies ----

bool ScriptEngine::cmdif_PlayMovie(const std::string& file, int width, int height, bool skippable) {
  DebugPrintf("ScriptEngine::cmdif_PlayMovie( %s, %d, %d, %d ) is called.\n", file.c_str(), width, height,
              skippable ? 1 : 0);
  FadeoutBGM();
  FadeoutSE();
  StopVoice();
  // A movie is always preceded by an automatic save.
  autoSave();
  const bool played = moviePlayer != nullptr &&
                      moviePlayer->Play(GetArchive(kMovieArchive), file.c_str(), mainWindow, skippable, width, height);
  if (!played) DebugPrintf("ScriptEngine::cmdif_PlayMovie() : %s cannot be played.\n", file.c_str());
  return played;
}
