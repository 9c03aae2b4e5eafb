/*
 * Turns an archive entry name into a running player in a numbered slot. Play picks a free slot,
 * loads one or two entries into memory and hands the player plain pointers to them, so the slot
 * must keep those streams as long as the player. Fadeout and Stop act on the player alone; its
 * slot stays taken until Collect finds it finished and clears it.
 */
#include "runtime/sound/CVorbisPlayerManager.h"

#include "platform/DebugOutput.h"
#include "runtime/io/DataSource.h"
#include "runtime/sound/DirectSoundDevice.h"
#include "runtime/archive/Archives.h"

CVorbisPlayerManager* vorbisPlayerManager = nullptr;

CVorbisPlayerManager::CVorbisPlayerManager()
    : archives_([](int index) -> DataSource* { return GetArchive(index); }) {}

CVorbisPlayerManager::~CVorbisPlayerManager() {
  DebugPrintf("CVorbisPlayerManager::~CVorbisPlayerManager() is called.\n");
  for (int i = 0; i < kSlotCount; ++i) ClearSlot(i);
}

void CVorbisPlayerManager::ClearSlot(int slot) {
  // The player first: its thread reads the streams until it is joined.
  players_[slot].reset();
  firstParts_[slot].reset();
  secondParts_[slot].reset();
  // No sound has serial 0, because nextSerial_ starts at 1.
  serials_[slot] = 0;
}

// Searches in a ring from the slot after the last one given: with lastSlot_ 9 it begins at (9 + 1
// + 0) % 10 = 0. Nothing is reserved; the slot counts as free until Play puts a player in it.
int CVorbisPlayerManager::newPlayer() {
  if (!soundDevice || !soundDevice->IsReady()) {
    DebugPrintf("CVorbisPlayerManager::newPlayer() : DirectSound is not initialized.\n");
    return -1;
  }
  for (int i = 0; i < kSlotCount; ++i) {
    int slot = (lastSlot_ + 1 + i) % kSlotCount;
    if (!players_[slot]) {
      lastSlot_ = slot;
      DebugPrintf("CVorbisPlayerManager::newPlayer() returns %d\n", slot);
      return slot;
    }
  }
  DebugPrintf("CVorbisPlayerManager::newPlayer() : no more player to be allocated.\n");
  return -1;
}

std::unique_ptr<MemoryStream> CVorbisPlayerManager::LoadEntry(int archiveIndex, const std::string& name) {
  DataSource* archive = archives_ ? archives_(archiveIndex) : nullptr;
  if (!archive || !archive->OpenEntry(name.c_str())) return nullptr;
  auto stream = std::make_unique<MemoryStream>(name.c_str());
  bool loaded = stream->LoadFrom(archive);
  // Closed before the result is looked at, so a failed read does not leave the entry open.
  archive->CloseEntry();
  if (!loaded) return nullptr;
  return stream;
}

int CVorbisPlayerManager::Play(int archiveIndex, const std::string& name, int sampleRate, int channels, bool loop,
                               int volume, SoundLevelMeter* meter) {
  int slot = newPlayer();
  if (slot < 0) return -1;
  ClearSlot(slot);
  std::string first = name, second;
  // Splits at the last colon: "a:b" loads a and b, while "a:" leaves the second part empty and
  // plays a alone.
  size_t colon = name.rfind(':');
  if (colon != std::string::npos) {
    first = name.substr(0, colon);
    second = name.substr(colon + 1);
  }
  firstParts_[slot] = LoadEntry(archiveIndex, first);
  if (!firstParts_[slot]) {
    DebugPrintf("CVorbisPlayerManager::Play() : %s is not in archive %d.\n", first.c_str(), archiveIndex);
    ClearSlot(slot);
    return -1;
  }
  if (!second.empty()) {
    secondParts_[slot] = LoadEntry(archiveIndex, second);
    if (!secondParts_[slot]) {
      DebugPrintf("CVorbisPlayerManager::Play() : %s is not in archive %d.\n", second.c_str(), archiveIndex);
      ClearSlot(slot);
      return -1;
    }
  }
  // The meter goes in with the player, before its thread runs.
  players_[slot] = std::make_unique<VorbisStream>(firstParts_[slot].get(), secondParts_[slot].get(), sampleRate,
                                                  channels, loop, volume, meter);
  serials_[slot] = nextSerial_++;
  return slot;
}

int CVorbisPlayerManager::PlayFadeIn(int archiveIndex, const std::string& name, int sampleRate, int channels,
                                     bool loop, int volume, SoundLevelMeter* meter, int interval, int step) {
  // Starts at volume 0, so nothing is heard at full volume before the fade towards the wanted
  // volume is set.
  int slot = Play(archiveIndex, name, sampleRate, channels, loop, 0, meter);
  if (slot >= 0) players_[slot]->FadeIn(interval, step, volume);
  return slot;
}

void CVorbisPlayerManager::Fadeout(int slot, int interval, int step) {
  if (slot < 0 || slot >= kSlotCount) {
    DebugPrintf("CVorbisPlayerManager::Fadeout() : illegal player number(%d)\n", slot);
    return;
  }
  if (players_[slot]) players_[slot]->FadeOut(interval, step, -1);
}

void CVorbisPlayerManager::FadeoutAll() {
  for (int i = 0; i < kSlotCount; ++i)
    if (players_[i]) Fadeout(i, 2, 1);
}

void CVorbisPlayerManager::Stop(int slot) {
  if (slot < 0 || slot >= kSlotCount) {
    DebugPrintf("CVorbisPlayerManager::Stop() : illegal player number(%d)\n", slot);
    return;
  }
  if (players_[slot]) players_[slot]->StopThread();
}

// Frees at once the slots whose players report finished after the stop; another stays taken until
// a later Collect.
void CVorbisPlayerManager::StopAll() {
  for (int i = 0; i < kSlotCount; ++i) Stop(i);
  Collect();
}

// Deletes the finished players, so a pointer from GetPlayer must not be kept across this call;
// keep slot and serial instead.
void CVorbisPlayerManager::Collect() {
  for (int i = 0; i < kSlotCount; ++i)
    if (players_[i] && players_[i]->IsFinished()) ClearSlot(i);
}

VorbisStream* CVorbisPlayerManager::GetPlayer(int slot) const {
  if (slot < 0 || slot >= kSlotCount) return nullptr;
  return players_[slot].get();
}

uint64_t CVorbisPlayerManager::GetSerial(int slot) const {
  if (slot < 0 || slot >= kSlotCount || !players_[slot]) return 0;
  return serials_[slot];
}

VorbisStream* CVorbisPlayerManager::GetPlayer(int slot, uint64_t serial) const {
  // The zero test matters: a bad slot number also yields serial 0, and a match would index outside
  // the array.
  if (serial == 0 || GetSerial(slot) != serial) return nullptr;
  return players_[slot].get();
}
