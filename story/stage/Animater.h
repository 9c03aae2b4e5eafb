// One animated face part of a character (its eyes or its mouth) on a display
// list layer of its own, placed over the picture the part belongs to.
//
// The animation owns its layer, which stays registered in the display list
// for the animation's whole life and is hidden until a frame is shown; the
// frame pictures belong to whoever added them (the stage or a sprite) and must
// outlive the animation. Main thread only.
#pragma once
#include <cstdint>
#include <array>
#include <memory>
#include <string>

class CImage;
class Layer;
class LayerList;
class PartPicture;

class Animater {
 public:
  // Layer priorities: parts of the foreground, and of the page (background and stands).
  static constexpr int32_t kForegroundPriority = 40001;
  static constexpr int32_t kPagePriority = 20000;
  // Layers below this priority follow the origin (the background window).
  static constexpr int32_t kOriginPriorityLimit = 40000;

  // Part names in frame order: open, half, closed eyes; closed, half, open mouth.
  static const char* const kEyePartNames[3];
  static const char* const kMouthPartNames[3];

  Animater(const std::string& name, LayerList* list, int32_t priority);
  virtual ~Animater();
  Animater(const Animater&) = delete;
  Animater& operator=(const Animater&) = delete;

  // Registers a frame under its part name; a name seen before keeps its first picture.
  virtual void AddFrame(const std::string& partName, PartPicture* picture);
  virtual void Restart();
  virtual void Reset() = 0;
  // With a picture: it becomes the layer's image and the layer is shown. The
  // layer moves to the picture's place over the position (minus the origin
  // below kOriginPriorityLimit). Without one the layer's current image is used.
  virtual void Attach(Layer* layer, PartPicture* picture);
  virtual void UpdatePosition();
  virtual void Update(uint32_t tick) = 0;
  virtual void SetPosition(int32_t x, int32_t y);
  virtual void SetOrigin(int32_t x, int32_t y);
  // Blends the current frame into the picture at the layer's place.
  virtual void DrawInto(CImage* destination);

  static bool IsEyePartName(const std::string& name);
  static bool IsMouthPartName(const std::string& name);

  // Takes the layer off the screen (or back) without touching which frame it
  // shows, e.g. while a card game covers the story.
  void SetSuppressed(bool suppressed);

  const std::string& Name() const { return name_; }
  Layer* GetLayer() const { return layer_.get(); }
  // The picture the layer shows now, none while it is hidden.
  const PartPicture* ShownFrame() const;

 protected:
  // Frame slots: the eyes' three, then the mouth's three, in part-name order.
  static constexpr int kEyeSlots = 0, kMouthSlots = 3, kSlotCount = 6;
  // Shows the frame in that slot, or hides the layer when there is none.
  void ShowFrame(int slot);
  PartPicture* Frame(int slot) const { return slot >= 0 && slot < kSlotCount ? frames_[size_t(slot)] : nullptr; }
  bool Registered() const;

  std::string name_;
  LayerList* list_;
  std::unique_ptr<Layer> layer_;
  bool started_ = false;
  int32_t step_ = 0;
  int32_t remaining_ = 0;
  uint32_t lastTick_ = 0;
  int32_t x_ = 0, y_ = 0;
  int32_t originX_ = 0, originY_ = 0;
  // Found by slot on every step; names other than the six are never shown.
  std::array<PartPicture*, kSlotCount> frames_{};
  std::array<bool, kSlotCount> added_{};
  Layer* currentLayer_ = nullptr;
  PartPicture* currentPicture_ = nullptr;
};
