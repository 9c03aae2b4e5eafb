// The engine's music, sound effects, voices and movies: ".playBGM",
// ".playSE", ".playSE2", ".playVoice", the voice of a message, the backlog's
// voice replay and ".movie", all through the one player manager and the one
// movie player. The context records the music and the looping effects, so
// that a load or a replay starts them again.
#include <thread>

#include "platform/DebugOutput.h"
#include "runtime/archive/Archives.h"
#include "runtime/display/MainWindow.h"
#include "runtime/movie/CMovie.h"
#include "runtime/sound/CVorbisPlayerManager.h"
#include "runtime/sound/VorbisStream.h"
#include "runtime/stores/Parameters.h"
#include "story/engine/ScriptEngine.h"

namespace {

// Sample formats by kind: music and voices at 44100 Hz, effects at 22050 Hz.
constexpr int kMusicRate = 44100;
constexpr int kVoiceRate = 44100;
constexpr int kEffectRate = 22050;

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

// ---- Channels ----

VorbisStream* ScriptEngine::ChannelPlayer(int& slot, uint64_t& serial) {
  if (slot < 0) return nullptr;
  VorbisStream* player = players_ ? players_->GetPlayer(slot, serial) : nullptr;
  if (player == nullptr || player->IsFinished()) {
    slot = -1;
    serial = 0;
    return nullptr;
  }
  return player;
}

VorbisStream* ScriptEngine::CurrentVoicePlayer() const {
  if (voiceSlot_ < 0 || players_ == nullptr) return nullptr;
  return players_->GetPlayer(voiceSlot_, voiceSerial_);
}

void ScriptEngine::EndChannel(int& slot, uint64_t& serial, int fadeOut) {
  if (VorbisStream* player = ChannelPlayer(slot, serial)) {
    if (fadeOut < 1)
      player->StopThread();
    else
      player->FadeOut(fadeOut, 1, -1);
  }
  slot = -1;
  serial = 0;
}

void ScriptEngine::StartChannel(int& slot, uint64_t& serial, int archive, const std::string& name, int sampleRate,
                                int channels, bool loop, int volume, SoundLevelMeter* meter, int fadeIn,
                                const char* operation) {
  slot = -1;
  serial = 0;
  if (players_ == nullptr) {
    DebugPrintf("ScriptEngine::%s() : %s cannot be played.\n", operation, name.c_str());
    return;
  }
  slot = fadeIn < 1 ? players_->Play(archive, name, sampleRate, channels, loop, volume, meter)
                    : players_->PlayFadeIn(archive, name, sampleRate, channels, loop, volume, meter, kFadeInterval,
                                           fadeIn);
  if (slot < 0) {
    DebugPrintf("ScriptEngine::%s() : %s cannot be played.\n", operation, name.c_str());
    return;
  }
  serial = players_->GetSerial(slot);
}

// ---- Music ----

void ScriptEngine::cmdif_PlayBGM(const std::string& name, int fadeIn, int fadeOut) {
  DebugPrintf("PLAY %s\n", name.c_str());
  const bool playing = ChannelPlayer(bgmSlot_, bgmSerial_) != nullptr;
  if (context_) {
    // The same music plays on: no restart, no fade.
    if (playing && name == context_->bgmFilename) return;
    context_->SetBGM(name);
  }
  EndChannel(bgmSlot_, bgmSerial_, fadeOut);
  const SoundSettings music = MusicSettings();
  // Muted, the name stays recorded, so that a later replay plays it.
  if (music.muted || name.empty()) return;
  StartChannel(bgmSlot_, bgmSerial_, kBgmArchive, name, kMusicRate, 2, true, music.volume, nullptr, fadeIn,
               "cmdif_PlayBGM");
}

void ScriptEngine::FadeoutBGM() {
  if (ChannelPlayer(bgmSlot_, bgmSerial_) != nullptr) players_->Fadeout(bgmSlot_, kFadeInterval, 1);
  bgmSlot_ = -1;
  bgmSerial_ = 0;
}

// ---- Effects ----

void ScriptEngine::PlayEffect(int& slot, uint64_t& serial, int archive, bool second, const std::string& name,
                              bool loop, int fadeIn, int fadeOut) {
  const bool playing = ChannelPlayer(slot, serial) != nullptr;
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
  EndChannel(slot, serial, fadeOut);
  const SoundSettings effects = EffectSettings();
  if (effects.muted || name.empty()) return;
  StartChannel(slot, serial, archive, name, kEffectRate, 2, loop, effects.volume, nullptr, fadeIn,
               second ? "cmdif_PlaySE2" : "cmdif_PlaySE");
}

void ScriptEngine::cmdif_PlaySE(const std::string& name, bool loop, int fadeIn, int fadeOut) {
  PlayEffect(se1Slot_, se1Serial_, kSe1Archive, false, name, loop, fadeIn, fadeOut);
}

void ScriptEngine::cmdif_PlaySE2(const std::string& name, bool loop, int fadeIn, int fadeOut) {
  PlayEffect(se2Slot_, se2Serial_, kSe2Archive, true, name, loop, fadeIn, fadeOut);
}

void ScriptEngine::FadeoutSE() {
  if (ChannelPlayer(se1Slot_, se1Serial_) != nullptr) players_->Fadeout(se1Slot_, kFadeInterval, 1);
  if (ChannelPlayer(se2Slot_, se2Serial_) != nullptr) players_->Fadeout(se2Slot_, kFadeInterval, 1);
  se1Slot_ = se2Slot_ = -1;
  se1Serial_ = se2Serial_ = 0;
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
  int slot = -1;
  uint64_t serial = 0;
  StartChannel(slot, serial, kVoiceArchive, name, kVoiceRate, 1, false, voice.volume, &voiceLevel_, 0,
               "PlayVoice");
  voiceSlot_ = slot;
  voiceSerial_ = serial;
  return true;
}

void ScriptEngine::StopVoice() {
  if (voiceSlot_ >= 0) {
    if (VorbisStream* voice = CurrentVoicePlayer()) voice->StopThread();
    int polls = 0;
    for (; polls < kVoiceStopPolls; ++polls) {
      UpdateFrame();
      if (voiceSlot_ < 0) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (polls == kVoiceStopPolls) {
      DebugPrintf("ScriptEngine::StopVoice() : the voice did not end.\n");
      voiceSlot_ = -1;
      voiceSerial_ = 0;
    }
    if (currentStage_) currentStage_->ResetAnimations();
  }
  voiceLevel_.level.store(0);
}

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
  if (music.muted) {
    FadeoutBGM();
  } else if (VorbisStream* player = ChannelPlayer(bgmSlot_, bgmSerial_)) {
    player->SetVolume(music.volume);
  }
  if (effects.muted) {
    FadeoutSE();
  } else {
    if (VorbisStream* player = ChannelPlayer(se1Slot_, se1Serial_)) player->SetVolume(effects.volume);
    if (VorbisStream* player = ChannelPlayer(se2Slot_, se2Serial_)) player->SetVolume(effects.volume);
  }
  if (voice.muted) {
    StopVoice();
  } else if (VorbisStream* player = CurrentVoicePlayer()) {
    player->SetVolume(voice.volume);
  }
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
