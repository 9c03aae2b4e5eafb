#include "story/stage/Animater.h"

#include <cstring>

#include "platform/DebugOutput.h"
#include "runtime/display/Layer.h"
#include "runtime/display/LayerList.h"
#include "story/stage/PartPicture.h"

const char* const Animater::kEyePartNames[3] = {"開き目", "中目", "閉じ目"};
const char* const Animater::kMouthPartNames[3] = {"閉じ口", "中口", "開き口"};

Animater::Animater(const std::string& name, LayerList* list, int32_t priority)
    : name_(name), list_(list), layer_(std::make_unique<Layer>()) {
  layer_->priority = priority;
  if (list_) {
    list_->Add(layer_.get());
    list_->SetPriority(layer_.get(), priority);
  }
  SetOrigin(0, 0);
}

Animater::~Animater() {
  // The layer leaves the list it was given; the frames belong to their owner.
  if (list_) list_->Remove(layer_.get());
}

bool Animater::Registered() const { return list_ && list_->Find(layer_.get()) != list_->Count(); }

void Animater::AddFrame(const std::string& partName, PartPicture* picture) {
  for (int i = 0; i < 3; ++i)
    for (int slot : {kEyeSlots + i, kMouthSlots + i}) {
      const char* name = slot < kMouthSlots ? kEyePartNames[i] : kMouthPartNames[i];
      if (partName != name || added_[size_t(slot)]) continue;
      added_[size_t(slot)] = true;
      frames_[size_t(slot)] = picture;
    }
}

void Animater::Restart() { started_ = false; }

void Animater::Attach(Layer* layer, PartPicture* picture) {
  if (!layer) return;
  CImage* image = picture ? picture : layer->image;
  if (!image) return;
  // The place comes from the part picture the layer shows.
  const PartPicture* part = picture ? picture : (layer == currentLayer_ ? currentPicture_ : nullptr);
  POINT at{x_ + (part ? part->offsetX : 0), y_ + (part ? part->offsetY : 0)};
  if (layer->priority < kOriginPriorityLimit) {
    at.x -= originX_;
    at.y -= originY_;
  }
  const bool changes = layer->image != image || layer->position.x != at.x || layer->position.y != at.y ||
                       (picture && !layer->shown);
  if (changes) {
    // Old area, then the new one: only the part's own rectangles become dirty,
    // and a frame that replaces one of the same place and size dirties one.
    // The rectangles go to the list as rectangles: the animation's own layer
    // is in the list for the animation's whole life, so looking it up on
    // every frame change (a walk over every layer) would find what is known.
    const bool listed = list_ && (layer == layer_.get() || list_->Find(layer) != list_->Count());
    const RECT before = layer->Area();
    const bool wasDrawn = layer->IsDrawn();
    layer->image = image;
    layer->sourceRect = RECT{0, 0, image->Width(), image->Height()};
    layer->position = at;
    if (picture) {
      layer->shown = true;
      layer->blend = true;
    }
    const RECT after = layer->Area();
    const bool samePlace = before.left == after.left && before.top == after.top && before.right == after.right &&
                           before.bottom == after.bottom;
    if (listed && wasDrawn) list_->Invalidate(nullptr, &before);
    if (listed && !(wasDrawn && samePlace)) list_->Invalidate(nullptr, &after);
    if (list_) list_->SetChanged(true);
  }
  currentLayer_ = layer;
  if (picture) currentPicture_ = picture;
}

void Animater::UpdatePosition() {
  if (currentLayer_ && currentPicture_) Attach(currentLayer_, currentPicture_);
}

void Animater::SetPosition(int32_t x, int32_t y) {
  x_ = x;
  y_ = y;
}

void Animater::SetOrigin(int32_t x, int32_t y) {
  originX_ = x;
  originY_ = y;
  Attach(layer_.get(), nullptr);
}

void Animater::DrawInto(CImage* destination) {
  if (!destination || !currentLayer_ || !currentLayer_->IsDrawn()) return;
  const POINT at = currentLayer_->position;
  destination->AlphaBlt(currentLayer_->Picture(), &currentLayer_->sourceRect, &at);
}


bool Animater::IsEyePartName(const std::string& name) {
  return name.compare(0, std::strlen(kEyePartNames[0]), kEyePartNames[0]) == 0 || name == kEyePartNames[1] ||
         name == kEyePartNames[2];
}

bool Animater::IsMouthPartName(const std::string& name) {
  return name == kMouthPartNames[0] || name == kMouthPartNames[1] || name == kMouthPartNames[2];
}

void Animater::SetSuppressed(bool suppressed) {
  if (layer_->visible == !suppressed) return;
  layer_->visible = !suppressed;
  if (list_) list_->Invalidate(layer_.get(), nullptr);
}

const PartPicture* Animater::ShownFrame() const {
  return layer_->shown && layer_->image ? currentPicture_ : nullptr;
}

void Animater::ShowFrame(int slot) {
  Layer* layer = layer_.get();
  if (PartPicture* picture = Frame(slot)) {
    Attach(layer, picture);
  } else if (Registered() && layer->shown) {
    list_->Invalidate(layer, nullptr);
    layer->shown = false;
  }
}
