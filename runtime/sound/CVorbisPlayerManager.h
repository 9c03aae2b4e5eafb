// The owner of all streamed sound: ten numbered player slots for music,
// voices and effects. Play reads the whole entry (or the two entries of a name
// "intro:loop") into memory and starts a player in the next free slot; the
// main loop collects finished players once per pass.
//
// A slot number outlives its sound: once the player is collected the slot is
// handed to the next sound. Each sound started gets a serial of its own, so a
// caller that keeps (slot, serial) can tell its sound from a later one.
#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "runtime/archive/ArchiveId.h"
#include "runtime/io/MemoryStream.h"
#include "runtime/sound/VorbisStream.h"

class DataSource;
struct SoundLevelMeter;

class CVorbisPlayerManager {
 public:
  static constexpr int kSlotCount = 10;
  using ArchiveLookup = DataSource* (*)(int index);

  CVorbisPlayerManager();
  ~CVorbisPlayerManager();
  CVorbisPlayerManager(const CVorbisPlayerManager&) = delete;
  CVorbisPlayerManager& operator=(const CVorbisPlayerManager&) = delete;

  int Play(int archiveIndex, const std::string& name, int sampleRate, int channels, bool loop, int volume,
           SoundLevelMeter* meter);
  int PlayFadeIn(int archiveIndex, const std::string& name, int sampleRate, int channels, bool loop, int volume,
                 SoundLevelMeter* meter, int interval, int step);
  // The same by the archive's id.
  int Play(ArchiveId archive, const std::string& name, int sampleRate, int channels, bool loop, int volume,
           SoundLevelMeter* meter) {
    return Play(ArchiveNumber(archive), name, sampleRate, channels, loop, volume, meter);
  }
  int PlayFadeIn(ArchiveId archive, const std::string& name, int sampleRate, int channels, bool loop, int volume,
                 SoundLevelMeter* meter, int interval, int step) {
    return PlayFadeIn(ArchiveNumber(archive), name, sampleRate, channels, loop, volume, meter, interval, step);
  }
  int newPlayer();
  void Fadeout(int slot, int interval, int step);
  void FadeoutAll();
  void Stop(int slot);
  void StopAll();
  void Collect();

  // The slot's player, finished or not; null for a free slot or a bad number.
  VorbisStream* GetPlayer(int slot) const;
  // The serial of the sound in the slot, 0 for a free slot or a bad number.
  uint64_t GetSerial(int slot) const;
  // The slot's player only while it is still the sound of that serial.
  VorbisStream* GetPlayer(int slot, uint64_t serial) const;
  // Where entries come from; GetArchive unless a test gives another.
  void SetArchiveLookup(ArchiveLookup lookup) { archives_ = lookup; }

 private:
  void ClearSlot(int slot);
  std::unique_ptr<MemoryStream> LoadEntry(int archiveIndex, const std::string& name);

  std::array<std::unique_ptr<VorbisStream>, kSlotCount> players_;
  std::array<std::unique_ptr<MemoryStream>, kSlotCount> firstParts_;
  std::array<std::unique_ptr<MemoryStream>, kSlotCount> secondParts_;
  std::array<uint64_t, kSlotCount> serials_{};
  uint64_t nextSerial_ = 1;
  int lastSlot_ = 0;
  ArchiveLookup archives_;
};

extern CVorbisPlayerManager* vorbisPlayerManager;
