/*
 * Shows a picture as a display layer, lays eye and mouth animations over it and plays a voice that
 * moves the mouths. Load puts up the picture and then reads its animation file; until it has got
 * the picture, the other public calls do nothing or return 0 or false. Update has to be called
 * repeatedly: it drives the eyes from the frame tick and the mouths from voiceLevel_, which the
 * player is given. voiceSlot_ and voiceSerial_ together name the current voice, and Update clears
 * them when it ends, which Stop relies on.
 */
#include "koikoi/view/AnimationSprite.h"

#include <mutex>

#include "platform/DebugOutput.h"
#include "platform/Platform.h"
#include "runtime/base/Clocks.h"
#include "runtime/display/Layer.h"
#include "runtime/display/LayerList.h"
#include "runtime/image/CImage.h"
#include "runtime/image/CPNG.h"
#include "runtime/io/DataSource.h"
#include "runtime/sound/CVorbisPlayerManager.h"
#include "runtime/stores/Parameters.h"
#include "story/stage/AnimationFile.h"
#include "story/stage/EyeAnimater.h"
#include "story/stage/MouthAnimater.h"
#include "story/stage/PartPicture.h"

namespace {

constexpr int kVoiceRate = 44100;
constexpr int kVoiceChannels = 1;
// Stop waits this many 10-ms rounds at most for the voice to wind down.
constexpr int kStopRounds = 1000;
// With 1000 rounds the sleeps add up to about 10 seconds at most.
constexpr unsigned kStopRoundMs = 10;

// An anchor holds its horizontal part in the upper 16 bits and its vertical part in the lower 16.
constexpr uint32_t kHorizontalShift = 16;
constexpr uint32_t kVerticalMask = 0xFFFF;

}  // namespace

// An anchor part that is neither right, bottom nor centre leaves that coordinate as the left or
// top edge. Halves round down: centring a width of 301 on x = 400 gives 400 - 150 = 250. Either
// output pointer may be null.
void AnimationSprite::PlaceByAnchor(int32_t x, int32_t y, int32_t width, int32_t height, uint32_t anchor,
                                    int32_t* left, int32_t* top) {
  // Shifting down and back up clears the vertical half but keeps the rest in place, as the
  // Horizontal values are compared unshifted.
  const uint32_t horizontal = anchor >> kHorizontalShift << kHorizontalShift;
  const uint32_t vertical = anchor & kVerticalMask;
  int32_t l = x, t = y;
  if (horizontal == static_cast<uint32_t>(Horizontal::kRight))
    l = x - width;
  else if (horizontal == static_cast<uint32_t>(Horizontal::kCentre))
    l = x - width / 2;
  if (vertical == static_cast<uint32_t>(Vertical::kBottom))
    t = y - height;
  else if (vertical == static_cast<uint32_t>(Vertical::kCentre))
    t = y - height / 2;
  if (left) *left = l;
  if (top) *top = t;
}

AnimationSprite::AnimationSprite(const std::string& pictureName, int32_t x, int32_t y, int32_t priority,
                                 uint32_t anchor)
    : AnimationSprite(kStandingArchive, pictureName, x, y, priority, anchor) {}

// Load's result is dropped here; after a failed load the sprite stays empty.
AnimationSprite::AnimationSprite(ArchiveId archive, const std::string& pictureName, int32_t x, int32_t y,
                                 int32_t priority, uint32_t anchor) {
  Load(archive, pictureName, x, y, priority, anchor);
}

AnimationSprite::~AnimationSprite() {
  if (!loaded_) return;
  // Stop needs the animations and voiceLevel_, so it runs before anything is taken apart.
  Stop();
  // The animations show frames, so they go first; then the picture's layer.
  mouths_.clear();
  eyes_.clear();
  frames_.clear();
  // Load gave the list a bare pointer, so it is withdrawn before layer_ is freed.
  if (layerList) layerList->Remove(layer_.get());
}

// Works once per sprite: a second call returns false and changes nothing. A false result can also
// mean a damaged animation file, in which case the picture is still up and loaded.
bool AnimationSprite::Load(ArchiveId archive, const std::string& pictureName, int32_t x, int32_t y, int32_t priority,
                           uint32_t anchor) {
  if (loaded_) return false;
  lastSegments_ = 0;
  voiceSlot_ = -1;
  voiceSerial_ = 0;
  auto image = std::make_unique<CImage>();
  if (!image->Load(archive, pictureName, true)) {
    DebugPrintf("AnimationSprite::Load() : %s cannot be loaded\n", pictureName.c_str());
    return false;
  }
  image_ = std::move(image);
  int32_t left = x, top = y;
  PlaceByAnchor(x, y, image_->Width(), image_->Height(), anchor, &left, &top);
  layer_ = std::make_unique<Layer>();
  layer_->SetUp(image_.get(), {.priority = priority, .at = POINT{left, top}, .shown = true, .blend = true});
  if (layerList) layerList->Add(layer_.get());
  pictureName_ = pictureName;
  // Set before LoadAni, whose closing ResetAnimations would otherwise return at once.
  loaded_ = true;
  return LoadAni(pictureName, left, top, priority + 1);
}

// A picture without an animation file is a plain still, so that case returns true. The position is
// the picture's top-left corner after anchoring, and the priority is one above the picture's.
bool AnimationSprite::LoadAni(const std::string& pictureName, int32_t x, int32_t y, int32_t priority) {
  aniName_ = animation_file::NameFor(pictureName);
  // The animation files live with the faces whatever archive the picture came from.
  DataSource* entry = LookUpArchive(kStandingArchive);
  if (!entry || !entry->OpenEntry(aniName_.c_str())) return true;
  const bool ok = animation_file::Read(*entry, aniName_, [&](AnimationLayer&& layer) {
    // Taken before the move below, which empties layer.picture; frames_ then owns the picture and
    // the animations just point to it.
    PartPicture* picture = layer.picture.get();
    // A record name seen before keeps its first picture, which an animation may show.
    if (!frames_.emplace(layer.layerName, std::move(layer.picture)).second) {
      DebugPrintf("AnimationSprite::LoadAni() : %s : %s appears twice\n", aniName_.c_str(), layer.layerName.c_str());
      return;
    }
    parts_.insert(layer.charName);
    Animater* animation = nullptr;
    if (Animater::IsEyePartName(layer.patternName)) {
      // The first layer of a part creates its animation; later ones add frames to the same one.
      auto& eyes = eyes_[layer.charName];
      if (!eyes) eyes = std::make_unique<EyeAnimater>(layer.charName, layerList, priority);
      animation = eyes.get();
    } else if (Animater::IsMouthPartName(layer.patternName)) {
      auto& mouth = mouths_[layer.charName];
      if (!mouth) mouth = std::make_unique<MouthAnimater>(layer.charName, layerList, priority);
      animation = mouth.get();
    }
    if (animation) {
      animation->AddFrame(layer.patternName, picture);
      // A frame lies at the sprite's corner plus its offset.
      animation->SetPosition(x, y);
    }
  });
  // Whatever was read before a damage shows at rest like a whole file.
  ResetAnimations();
  entry->CloseEntry();
  return ok;
}

void AnimationSprite::Update() {
  if (!loaded_) return;
  if (voiceSlot_ >= 0) {
    // A player that can no longer be found counts as finished.
    VorbisStream* player = vorbisPlayerManager ? vorbisPlayerManager->GetPlayer(voiceSlot_, voiceSerial_) : nullptr;
    if (!player || player->IsFinished()) {
      voiceSlot_ = -1;
      voiceSerial_ = 0;
      ResetMouths();
    }
  }
  // Read once, so the eyes all see the same tick.
  const uint32_t tick = frameTick.load();
  for (auto& [name, eyes] : eyes_) eyes->Update(tick);
  // The mouths move once per segment the voice reports and hold between.
  const SoundLevelMeter::Reading reading = voiceLevel_.Read();
  if (reading.updated && reading.segments != lastSegments_) {
    UpdateMouths();
    lastSegments_ = reading.segments;
  }
}

// The old voice is stopped even when the new name is empty, so an empty name simply silences the
// sprite. True means a voice has started; a muted or failed one gives false, though its name is
// still recorded.
bool AnimationSprite::PlayVoice(const std::string& voiceName) {
  if (!loaded_) return false;
  Stop();
  if (voiceName.empty()) return false;
  const bool muted = parameters && parameters->GetMuteVoice();
  if (!muted && vorbisPlayerManager) {
    const int volume = parameters ? parameters->GetVolumeVoice() : 100;
    voiceSlot_ = vorbisPlayerManager->Play(kVoiceArchive, voiceName, kVoiceRate, kVoiceChannels, false, volume,
                                           &voiceLevel_);
    voiceSerial_ = voiceSlot_ >= 0 ? vorbisPlayerManager->GetSerial(voiceSlot_) : 0;
    if (voiceSlot_ < 0) voiceSlot_ = -1;
  }
  voiceName_ = voiceName;
  return voiceSlot_ >= 0;
}

// Blocks the caller until the voice has ended or the rounds run out.
void AnimationSprite::Stop() {
  if (!loaded_) return;
  if (voiceSlot_ >= 0) {
    if (VorbisStream* player = vorbisPlayerManager ? vorbisPlayerManager->GetPlayer(voiceSlot_, voiceSerial_)
                                                   : nullptr)
      player->StopThread();
    for (int round = 0; round < kStopRounds; ++round) {
      // Update does the checking here: it clears voiceSlot_ once the player is finished or gone.
      Update();
      if (voiceSlot_ < 0) break;
      if (platform::Platform* host = platform::Current()) host->Sleep(kStopRoundMs);
    }
    ResetAnimations();
  }
  voiceLevel_.level.store(0);
}

// Asks the player directly, so it can turn false before Update has cleared the slot. The lock is
// held across both the lookup and the question.
bool AnimationSprite::IsPlaying() const {
  if (!loaded_ || voiceSlot_ < 0 || !vorbisPlayerManager) return false;
  std::lock_guard<ProgramLock> guard(programLock);
  const VorbisStream* player = vorbisPlayerManager->GetPlayer(voiceSlot_, voiceSerial_);
  return player && !player->IsFinished();
}

// Takes the top-left corner; the anchor given to Load is not applied again.
void AnimationSprite::SetPosition(int32_t x, int32_t y) {
  if (!loaded_) return;
  if (layer_->position.x == x && layer_->position.y == y) return;
  const POINT to{x, y};
  // Find returning Count() means the layer is not in the list, so its position is simply stored.
  if (layerList && layerList->Find(layer_.get()) != layerList->Count())
    layerList->Move(layer_.get(), &to, false);
  else
    layer_->position = to;
  for (auto& [name, eyes] : eyes_) {
    eyes->SetPosition(x, y);
    eyes->UpdatePosition();
  }
  for (auto& [name, mouth] : mouths_) {
    mouth->SetPosition(x, y);
    mouth->UpdatePosition();
  }
}

// The left edge after anchoring, which may differ from the x given to Load.
int32_t AnimationSprite::GetX() const { return loaded_ ? layer_->position.x : 0; }

int32_t AnimationSprite::GetY() const { return loaded_ ? layer_->position.y : 0; }

int AnimationSprite::GetWidth() const { return loaded_ && image_ && image_->IsValid() ? image_->Width() : 0; }

int AnimationSprite::GetHeight() const { return loaded_ && image_ && image_->IsValid() ? image_->Height() : 0; }

// Uses the layer's own position and draws the picture first, so that eyes and mouths land on top
// of it.
void AnimationSprite::DrawTo(CImage* target, bool withAnimations) const {
  if (!loaded_ || !target || !target->IsValid()) return;
  const POINT at = layer_->position;
  target->AlphaBltAt(image_.get(), &at);
  if (!withAnimations) return;
  for (const auto& [name, eyes] : eyes_) eyes->DrawInto(target);
  for (const auto& [name, mouth] : mouths_) mouth->DrawInto(target);
}

void AnimationSprite::ResetAnimations() {
  if (!loaded_) return;
  ResetEyes();
  ResetMouths();
}

// Goes by part name; a part without eyes is skipped.
void AnimationSprite::ResetEyes() {
  for (const std::string& part : parts_)
    if (auto it = eyes_.find(part); it != eyes_.end()) it->second->Reset();
}

void AnimationSprite::ResetMouths() {
  for (const std::string& part : parts_)
    if (auto it = mouths_.find(part); it != mouths_.end()) it->second->Reset();
}

// Every mouth follows the same meter, so several parts move with one voice.
void AnimationSprite::UpdateMouths() {
  for (const std::string& part : parts_)
    if (auto it = mouths_.find(part); it != mouths_.end()) it->second->UpdateLevel(voiceLevel_);
}
