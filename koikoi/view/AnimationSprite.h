// A character picture of the card-game screens that blinks and moves its
// lips while it speaks: the opponent's face at the table, the face of the
// dealer ceremony, the standing picture and the name plate of the opponent
// selection.
//
// The picture comes from an archive (the "st" archive unless told) and shows
// on one layer of the program-wide display list. When an animation file of
// the same base name exists in the "st" archive, it is read through the
// stage's bounded reader; its eye and mouth frames become one eye and one
// mouth animation per face part, on layers of their own one priority above
// the picture. The sprite owns the frame pictures and the animations; the
// animations only show the frames.
//
// Voices play from the "voice" archive through the program-wide player
// manager at 44100 Hz, mono, at "volumeVoice" unless "muteVoice" is on; the
// decoder thread reports each segment's level into the sprite's meter and
// Update hands a new level to the mouths once per segment. Main thread only;
// IsPlaying reads the player under the program lock. Stop joins the voice's
// decoder thread and waits at most 1000 frames of 10 ms for it to wind down.
//
// A picture that cannot be loaded leaves the sprite not loaded: every
// operation then does nothing and reports false or 0, and owners delete such
// a sprite. A damaged animation file leaves a loaded sprite with the frames
// read before the damage (Load then reports false).
#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "runtime/archive/ArchiveId.h"
#include "runtime/sound/SoundLevelMeter.h"

class CImage;
class EyeAnimater;
class Layer;
class MouthAnimater;
class PartPicture;

class AnimationSprite {
 public:
  // Which point of the picture (x, y) names: the upper half of the anchor
  // word is the horizontal part, the lower half the vertical part; any other
  // value means the left or the top edge. Halves round toward zero.
  enum class Horizontal : uint32_t { kLeft = 0x10000, kRight = 0x20000, kCentre = 0x30000 };
  enum class Vertical : uint32_t { kTop = 1, kBottom = 2, kCentre = 3 };
  static constexpr uint32_t Anchor(Horizontal h, Vertical v) {
    return static_cast<uint32_t>(h) | static_cast<uint32_t>(v);
  }
  // The top-left corner of a picture of that size whose anchor point is (x, y).
  static void PlaceByAnchor(int32_t x, int32_t y, int32_t width, int32_t height, uint32_t anchor,
                            int32_t* left, int32_t* top);

  static constexpr ArchiveId kStandingArchive = ArchiveId::kStanding;  // faces, poses, animation files
  static constexpr ArchiveId kSystemArchive = ArchiveId::kSystem;      // name plates
  static constexpr ArchiveId kVoiceArchive = ArchiveId::kVoice;

  // Loads the picture from the "st" archive, or from the archive given.
  AnimationSprite(const std::string& pictureName, int32_t x, int32_t y, int32_t priority, uint32_t anchor);
  AnimationSprite(ArchiveId archive, const std::string& pictureName, int32_t x, int32_t y, int32_t priority,
                  uint32_t anchor);
  ~AnimationSprite();
  AnimationSprite(const AnimationSprite&) = delete;
  AnimationSprite& operator=(const AnimationSprite&) = delete;

  // False at once when already loaded; false when the picture cannot be
  // loaded (not loaded) or the animation file is damaged (loaded).
  bool Load(ArchiveId archive, const std::string& pictureName, int32_t x, int32_t y, int32_t priority, uint32_t anchor);

  bool IsLoaded() const { return loaded_; }
  const std::string& PictureName() const { return pictureName_; }
  const std::string& AniName() const { return aniName_; }
  const std::string& VoiceName() const { return voiceName_; }

  // Once per frame: ends a finished voice (mouths to rest), advances the
  // blinks with the running tick count, hands a new voice level to the mouths.
  void Update();
  // Stops the current voice, then starts this one; true when a player slot
  // was obtained (false for an empty name, muted voices, a missing entry).
  bool PlayVoice(const std::string& voiceName);
  void Stop();
  bool IsPlaying() const;

  // Moves the picture's top-left corner, no anchor applied; nothing at all
  // when the point is unchanged.
  void SetPosition(int32_t x, int32_t y);
  int32_t GetX() const;
  int32_t GetY() const;
  int GetWidth() const;
  int GetHeight() const;
  // Blends the picture (and with animations the eyes' and mouths' current
  // frames) into the target at the sprite's place.
  void DrawTo(CImage* target, bool withAnimations) const;

  void ResetAnimations();

  // For tests and the owners' checks.
  const std::map<std::string, std::unique_ptr<EyeAnimater>>& Eyes() const { return eyes_; }
  const std::map<std::string, std::unique_ptr<MouthAnimater>>& Mouths() const { return mouths_; }
  size_t FrameCount() const { return frames_.size(); }
  Layer* GetLayer() const { return layer_.get(); }
  // The record the voice's decoder thread reports levels into.
  SoundLevelMeter& VoiceLevel() { return voiceLevel_; }

 private:
  bool LoadAni(const std::string& pictureName, int32_t x, int32_t y, int32_t priority);
  void ResetEyes();
  void ResetMouths();
  void UpdateMouths();

  bool loaded_ = false;
  std::string pictureName_;
  std::string aniName_;
  std::string voiceName_;
  std::map<std::string, std::unique_ptr<PartPicture>> frames_;
  std::map<std::string, std::unique_ptr<EyeAnimater>> eyes_;
  std::map<std::string, std::unique_ptr<MouthAnimater>> mouths_;
  std::set<std::string> parts_;
  std::unique_ptr<CImage> image_;
  std::unique_ptr<Layer> layer_;
  int32_t lastSegments_ = 0;
  int voiceSlot_ = -1;
  // The slot's number passes to the next sound once the manager collects the
  // player; the serial tells the sprite's voice from that one.
  uint64_t voiceSerial_ = 0;
  SoundLevelMeter voiceLevel_;
};
