// The story's four sound channels in the one player manager: the music, the
// two effect channels and the voice. Each keeps the slot and the serial of
// the sound it started, so that a slot the manager has handed to another
// sound since is no longer the channel's; the voice also feeds the level
// meter the faces read for lip sync.
//
// Main thread only; the voice's decoding thread writes the level meter while
// a voice plays, so every voice started here (one let go too) must be stopped
// before the channels end (the engine stops all sounds as it ends). The
// player manager is a view and may be null: then nothing plays and every
// start is logged as failed. What a channel plays is not
// recorded here (the context records it); settings are the caller's, passed
// in as a volume.
#pragma once
#include <array>
#include <cstdint>
#include <string>

#include "runtime/sound/SoundLevelMeter.h"

class CVorbisPlayerManager;
class VorbisStream;

enum class SoundChannel : uint8_t { kMusic, kEffect1, kEffect2, kVoice };

class SoundChannels {
 public:
  // Ticks per volume point of FadeOut, and per step of a fade-in.
  static constexpr int kFadeInterval = 2;

  explicit SoundChannels(CVorbisPlayerManager* players) : players_(players) {}
  SoundChannels(const SoundChannels&) = delete;
  SoundChannels& operator=(const SoundChannels&) = delete;

  // The slot of the channel's sound, -1 when it has none.
  int Slot(SoundChannel channel) const { return Of(channel).slot; }

  // The player of the music or an effect while it plays the channel's
  // sound; null (and the channel lets the slot go) once that has ended.
  VorbisStream* Playing(SoundChannel channel);
  // Starts name on the channel at volume; fadeIn below 1 starts at that
  // volume, else it rises from silence fadeIn points every kFadeInterval
  // ticks. A sound that cannot start leaves the channel without one and logs
  // the failure.
  void Start(SoundChannel channel, const std::string& name, bool loop, int volume, int fadeIn);
  // Ends the channel's sound at once (fadeOut below 1) or fades it out one
  // point every fadeOut ticks; the channel lets it go either way.
  void End(SoundChannel channel, int fadeOut);
  // Fades the channel's sound out, one point every kFadeInterval ticks, and lets it go.
  void FadeOut(SoundChannel channel);
  // The new volume for what the channel plays, if anything.
  void SetVolume(SoundChannel channel, int volume);

  // The voice: plays while its slot is held, whether or not its player runs yet.
  bool IsVoicePlaying() const { return Of(SoundChannel::kVoice).slot >= 0; }
  // The voice's player while the slot still holds this channel's voice; the slot is left alone.
  VorbisStream* VoicePlayer() const;
  // Asks the voice's player to stop; the channel lets it go once it has (VoiceEnded).
  void AskVoiceToStop();
  // True once, when the voice held has ended or its slot has gone to
  // another sound: the channel lets it go.
  bool VoiceEnded();
  // Lets the voice go without waiting for it (it would not end).
  void ForgetVoice();
  SoundLevelMeter* VoiceLevel() { return &voiceLevel_; }
  // The level falls to nothing (the voice was stopped); the segments stay counted.
  void SilenceVoiceLevel() { voiceLevel_.level.store(0); }

  // Stops every sound of the player manager, the story's and any other.
  void StopAll();

 private:
  struct Channel {
    int slot = -1;
    uint64_t serial = 0;
  };
  const Channel& Of(SoundChannel channel) const { return channels_[static_cast<size_t>(channel)]; }
  Channel& Of(SoundChannel channel) { return channels_[static_cast<size_t>(channel)]; }

  CVorbisPlayerManager* players_ = nullptr;
  std::array<Channel, 4> channels_{};
  // Written by the voice's decoding thread while a voice plays.
  SoundLevelMeter voiceLevel_;
};
