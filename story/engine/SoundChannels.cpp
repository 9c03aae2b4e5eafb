/*
 * Starts, ends and fades the story's sounds through the player manager, remembering each by slot
 * and serial. Start stores both, and later calls look the player up by the pair. Music and effects
 * lose their slot as soon as Playing finds the sound over, while a finished voice keeps its slot
 * until VoiceEnded reports the end or another call lets it go.
 */
#include "story/engine/SoundChannels.h"

#include "platform/DebugOutput.h"
#include "runtime/archive/ArchiveId.h"
#include "runtime/sound/CVorbisPlayerManager.h"
#include "runtime/sound/VorbisStream.h"

namespace {

// Where each channel's sounds come from, their format, and the operation a
// failed start is logged under.
struct ChannelFormat {
  ArchiveId archive;
  int sampleRate;
  int channels;
  const char* operation;
};
// Indexed by the SoundChannel value, so the rows must keep the order of that enum.
constexpr ChannelFormat kFormats[] = {
    {ArchiveId::kMusic, 44100, 2, "cmdif_PlayBGM"},
    {ArchiveId::kSound, 22050, 2, "cmdif_PlaySE"},
    {ArchiveId::kSound2, 22050, 2, "cmdif_PlaySE2"},
    {ArchiveId::kVoice, 44100, 1, "PlayVoice"},
};

}  // namespace

VorbisStream* SoundChannels::Playing(SoundChannel channel) {
  Channel& c = Of(channel);
  if (c.slot < 0) return nullptr;
  VorbisStream* player = players_ ? players_->GetPlayer(c.slot, c.serial) : nullptr;
  if (player == nullptr || player->IsFinished()) {
    c = Channel{};
    return nullptr;
  }
  return player;
}

void SoundChannels::Start(SoundChannel channel, const std::string& name, bool loop, int volume, int fadeIn) {
  Channel& c = Of(channel);
  // The sound held before is let go here, not stopped; End must come first if it is to end.
  c = Channel{};
  const ChannelFormat& f = kFormats[static_cast<size_t>(channel)];
  SoundLevelMeter* meter = channel == SoundChannel::kVoice ? &voiceLevel_ : nullptr;
  if (players_ != nullptr) {
    const ArchiveId archive = f.archive;
    c.slot = fadeIn < 1 ? players_->Play(archive, name, f.sampleRate, f.channels, loop, volume, meter)
                        : players_->PlayFadeIn(archive, name, f.sampleRate, f.channels, loop, volume, meter,
                                               kFadeInterval, fadeIn);
  }
  // A null manager lands here too, as the slot is still -1, so GetSerial below has a manager.
  if (c.slot < 0) {
    DebugPrintf("ScriptEngine::%s() : %s cannot be played.\n", f.operation, name.c_str());
    return;
  }
  c.serial = players_->GetSerial(c.slot);
}

void SoundChannels::End(SoundChannel channel, int fadeOut) {
  if (VorbisStream* player = Playing(channel)) {
    if (fadeOut < 1)
      player->StopThread();
    else
      player->FadeOut(fadeOut, 1, -1);
  }
  Of(channel) = Channel{};
}

void SoundChannels::FadeOut(SoundChannel channel) {
  if (Playing(channel) != nullptr) players_->Fadeout(Of(channel).slot, kFadeInterval, 1);
  Of(channel) = Channel{};
}

void SoundChannels::SetVolume(SoundChannel channel, int volume) {
  // The voice avoids Playing, which would drop a finished voice's slot before VoiceEnded could
  // report it.
  VorbisStream* player = channel == SoundChannel::kVoice ? VoicePlayer() : Playing(channel);
  if (player != nullptr) player->SetVolume(volume);
}

VorbisStream* SoundChannels::VoicePlayer() const {
  const Channel& c = Of(SoundChannel::kVoice);
  if (c.slot < 0 || players_ == nullptr) return nullptr;
  return players_->GetPlayer(c.slot, c.serial);
}

void SoundChannels::AskVoiceToStop() {
  if (VorbisStream* voice = VoicePlayer()) voice->StopThread();
}

bool SoundChannels::VoiceEnded() {
  if (!IsVoicePlaying()) return false;
  VorbisStream* voice = VoicePlayer();
  if (voice != nullptr && voice->GetState() != 0) return false;
  // With the slot at -1 the next call returns false, so one end is reported once.
  Of(SoundChannel::kVoice).slot = -1;
  return true;
}

void SoundChannels::ForgetVoice() { Of(SoundChannel::kVoice) = Channel{}; }

void SoundChannels::StopAll() {
  if (players_ != nullptr) players_->StopAll();
}
