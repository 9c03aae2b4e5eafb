// The still picture of one scene state, composed into an 800x600 page: a
// background (it may be larger than the screen and is shown through a
// window), an optional foreground on the page's foreground layer, and
// character pictures ("stands") along the bottom edge, each optionally
// colour-adjusted. For each picture it reads the animation file and owns the
// eye and mouth animations made from it, which run on their own layers.
//
// Ownership: the stage owns its background picture, the part pictures and the
// animations; the destination page, the display list, the caches, the
// gradients, the foreground layer and the owner are views that must outlive
// it. Every failure is one debug line and a false result; a missing picture
// leaves black, a hidden foreground or no stand, and the story goes on.
// Main thread only; the owner's voice level record is the one value written
// by another thread, and it is read field by field.
#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>

#include "runtime/archive/ArchiveId.h"

class CImage;
class EyeAnimater;
class ImageSlotTable;
class Layer;
class LayerList;
class MouthAnimater;
class PartPicture;
class ScriptEngineQuery;
struct SoundLevelMeter;

class Stage {
 public:
  // Archives the pictures come from.
  static constexpr ArchiveId kForegroundArchive = ArchiveId::kForeground;
  static constexpr ArchiveId kBackgroundArchive = ArchiveId::kBackground;
  static constexpr ArchiveId kStandArchive = ArchiveId::kStanding;
  static constexpr ArchiveId kGradientArchive = ArchiveId::kSystem;
  // Clamps of the colour values.
  static constexpr int32_t kHueLimit = 180;
  static constexpr int32_t kSaturationLimit = 100;
  static constexpr int32_t kValueLimit = 100;

  Stage();
  Stage(CImage* destination, LayerList* layers, ScriptEngineQuery* owner);
  ~Stage();
  Stage(const Stage&) = delete;
  Stage& operator=(const Stage&) = delete;

  void Reset(ScriptEngineQuery* owner);
  void Release();
  // Deletes the part pictures and the animations; their layers leave the list.
  void Clear();

  void SetImageCaches(ImageSlotTable* backgrounds, ImageSlotTable* stands);
  void SetOverlayImages(CImage* background, CImage* stand);
  void SetScreenImages(CImage* background, CImage* stand);
  void SetHSV(int32_t bgH, int32_t bgS, int32_t bgV, int32_t stH, int32_t stS, int32_t stV);
  void SetForegroundLayer(Layer* layer) { foregroundLayer_ = layer; }

  bool SetForeground(const std::string& name);
  bool SetBackground(const std::string& name, int32_t x, int32_t y);
  bool SetBackgroundOffset(int32_t x, int32_t y);
  bool SetBackgroundOffsetWrap(int32_t x, int32_t y);
  // name may end in ":[h,s,v]gradient.png"; quick draws nothing unless the
  // "skipShowing" setting is on, and never loads the animation.
  bool SetStand(const std::string& name, int32_t position, bool quick);
  bool loadAnimation(const std::string& name, ArchiveId archive, int32_t x, int32_t y, const CImage* overlay,
                     const CImage* screen, int32_t h, int32_t s, int32_t v, bool foreground);

  void ResetEyes();
  void ResetMouths();
  void ResetAnimations();
  // One step per pass: eyes on the frame clock, mouths on a new voice level.
  void UpdateAnimation();
  void UpdateLipSync(const std::string& speakerKey, const SoundLevelMeter& meter);
  void SetAnimationOrigin(int32_t x, int32_t y);
  // Takes every eye and mouth layer off the screen or back (while a card game
  // covers the story), keeping the frames they show.
  void SetAnimationLayersShown(bool shown);

  CImage* Background() const { return background_.get(); }
  EyeAnimater* Eyes(const std::string& character) const;
  MouthAnimater* Mouth(const std::string& character) const;
  const std::set<std::string>& CharacterNames() const { return characterNames_; }
  bool PositionMode() const { return positionMode_; }

 private:
  void ApplyColour(CImage* picture, const CImage* overlay, const CImage* screen, int32_t h, int32_t s, int32_t v,
                   int32_t rowOffset) const;
  void MakeBlackBackground();

  std::map<std::string, std::unique_ptr<PartPicture>> framePictures_;
  std::map<std::string, std::unique_ptr<EyeAnimater>> eyes_;
  std::map<std::string, std::unique_ptr<MouthAnimater>> mouths_;
  std::set<std::string> characterNames_;
  LayerList* layers_ = nullptr;
  ImageSlotTable* backgroundCache_ = nullptr;
  ImageSlotTable* standCache_ = nullptr;
  std::unique_ptr<CImage> background_;
  CImage* destination_ = nullptr;
  CImage* backgroundOverlay_ = nullptr;
  CImage* standOverlay_ = nullptr;
  CImage* backgroundScreen_ = nullptr;
  CImage* standScreen_ = nullptr;
  Layer* foregroundLayer_ = nullptr;
  int32_t bgH_ = 0, bgS_ = 0, bgV_ = 0, stH_ = 0, stS_ = 0, stV_ = 0;
  int32_t lastLipSync_ = 0;
  bool positionMode_ = false;
  bool animationsShown_ = true;
  ScriptEngineQuery* owner_ = nullptr;
};
