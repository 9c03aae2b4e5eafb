/*
 * Ties an effect's picture to its layer and undoes that in the destructor. The program's shared
 * picture goes to one effect at a time, tracked by workPictureHolder; an effect attached while it
 * is lent out makes its own. Derived steps draw on Target and take their ticks from Elapsed.
 */
#include "story/effects/ScreenEffect.h"

#include <algorithm>

#include "platform/FrameSize.h"
#include "runtime/display/InitGraphics.h"
#include "runtime/display/Layer.h"
#include "runtime/display/LayerList.h"
#include "runtime/stores/Parameters.h"

namespace {
// The effect the program's effect picture is lent to; main thread only.
const ScreenEffect* workPictureHolder = nullptr;
}  // namespace

ScreenEffect::~ScreenEffect() {
  // Comes before the attached_ test because an Attach whose Create failed holds the loan without
  // being attached.
  if (workPictureHolder == this) workPictureHolder = nullptr;
  if (!attached_) return;
  for (Layer* layer : {layer_, secondLayer_}) {
    if (!layer) continue;
    if (layers_) layers_->SetImage(layer, nullptr);
    // A layer outside the list keeps its picture pointer: it must not dangle.
    if (layer->image == picture_) layer->image = nullptr;
    // Drawer() would reach the base version here, and the derived effect's members are already
    // destroyed, so the address kept by Attach is compared, not used.
    if (drawer_ && layer->drawer == drawer_) layer->drawer = nullptr;
    layer->shown = false;
  }
}

void ScreenEffect::Attach(LayerList* layers, Layer* layer, Layer* secondLayer) {
  layers_ = layers;
  layer_ = layer;
  secondLayer_ = secondLayer;
  // A layer that already has a picture keeps it: Target draws on that one, attached_ stays false
  // and the destructor leaves the layer alone.
  if (!layer || !layers || layer->Picture()) return;
  if (effectWorkImage && !workPictureHolder) {
    picture_ = effectWorkImage;
    workPictureHolder = this;
  } else {
    surface_ = std::make_unique<CImage>();
    picture_ = surface_.get();
  }
  if (!picture_->Create(kFrameWidth, kFrameHeight, 32)) return;
  picture_->Clear();
  layers->SetImage(layer, picture_);
  layer->image = picture_;
  layer->blend = true;
  drawer_ = Drawer();
  if (drawer_) layer->drawer = drawer_;
  const POINT origin{0, 0};
  const RECT whole{0, 0, kFrameWidth, kFrameHeight};
  layer->SetPosition(&origin);
  layer->SetSourceRect(&whole);
  // A SetVisible call made before Attach had no layer to change and takes effect here.
  layer->shown = visible_;
  layer->visible = layerVisible_;
  layers->Invalidate(layer, nullptr);
  attached_ = true;
}

void ScreenEffect::SetVisible(bool visible) {
  if (visible == visible_) return;
  visible_ = visible;
  for (Layer* layer : {layer_, secondLayer_}) {
    if (!layer || !layers_ || layers_->Find(layer) >= layers_->Count() || layer->shown == visible) continue;
    layer->shown = visible;
    layers_->Invalidate(layer, nullptr);
    layers_->SetChanged(true);
  }
}

void ScreenEffect::SetLayerVisible(bool visible) {
  if (visible == layerVisible_) return;
  layerVisible_ = visible;
  for (Layer* layer : {layer_, secondLayer_})
    if (layer) layer->visible = visible;
}

CImage* ScreenEffect::Target() const {
  if (!layers_ || !layer_) return nullptr;
  CImage* picture = layer_->Picture();
  return picture && picture->IsValid() && picture->BitsPerPixel() == 32 ? picture : nullptr;
}

const CImage* ScreenEffect::ShownPicture() const {
  const CImage* picture = attached_ ? Target() : nullptr;
  if (picture) BringPictureUpToDate();
  return picture;
}

int32_t ScreenEffect::Elapsed(uint32_t now, int64_t lastTime) {
  if (lastTime < 0) return 1;
  // In 64 bits, a clock that wraps from 4294967290 to 5 gives a huge difference, which is cut to
  // 100 ticks.
  const int64_t d = int64_t(now) - lastTime;
  return static_cast<int32_t>(std::min<int64_t>(d < 0 ? -d : d, kMaxStep));
}

int32_t ScreenEffect::DrawInterval() { return parameters ? parameters->GetEffectDrawInterval() : 10; }
