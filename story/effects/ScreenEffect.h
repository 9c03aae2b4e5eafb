// A full-screen animated overlay drawn on one display-list layer (the effect
// layer, priority 30000). Attach gives the layer an 800x600x32 picture the
// effect owns; Update draws one step from the 10 ms frame clock; a faded-out
// effect may report itself finished, and its owner then deletes it. The
// destructor takes the picture back from the layer.
//
// Main thread only. The display list and the layers are views and must
// outlive the effect.
#pragma once
#include <cstdint>
#include <memory>

#include "runtime/image/CImage.h"

class Layer;
class LayerDrawer;
class LayerList;

class ScreenEffect {
 public:
  // A frame-clock step is never taken as longer than this (a scene that was
  // suspended for minutes would otherwise throw everything off the screen
  // or overflow the fixed-point positions).
  static constexpr int32_t kMaxStep = 100;

  ScreenEffect() = default;
  virtual ~ScreenEffect();
  ScreenEffect(const ScreenEffect&) = delete;
  ScreenEffect& operator=(const ScreenEffect&) = delete;

  virtual void Update(uint32_t now) = 0;
  virtual void FadeOut() { fadingOut_ = true; }
  virtual bool IsFinished() const { return finished_; }
  virtual bool IsVisible() const { return visible_; }
  virtual void SetVisible(bool visible);
  virtual bool IsLayerVisible() const { return layerVisible_; }
  virtual void SetLayerVisible(bool visible);

  void Attach(LayerList* layers, Layer* layer, Layer* secondLayer);
  bool IsAttached() const { return attached_; }
  // The layer's picture showing the last step, brought up to date first:
  // an effect may keep it as derived state, made only when read. Whatever
  // reads the picture itself, rather than drawing the layer, reads it here.
  // Null when there is no picture to draw on or the effect is not attached.
  const CImage* ShownPicture() const;
  bool IsFadingOut() const { return fadingOut_; }

 protected:
  // What draws the layer in place of its picture where it can, set on the
  // layer by Attach; none by default. Lives as long as the effect.
  virtual const LayerDrawer* Drawer() const { return nullptr; }
  // Makes the picture show the last step; nothing for an effect that draws
  // every step on it.
  virtual void BringPictureUpToDate() const {}
  // The layer's picture, or null when there is nothing to draw on.
  CImage* Target() const;
  // Ticks since the last drawn step: 1 the first time, then |now - last|,
  // at most kMaxStep. Does not move lastTime.
  static int32_t Elapsed(uint32_t now, int64_t lastTime);
  // The setting "effectDrawInterval" (10 ticks without settings).
  static int32_t DrawInterval();

  LayerList* layers_ = nullptr;
  Layer* layer_ = nullptr;
  Layer* secondLayer_ = nullptr;
  // The picture drawn on: the program's lent one (effectWorkImage) when no
  // other effect holds it, else surface_, the effect's own.
  CImage* picture_ = nullptr;
  std::unique_ptr<CImage> surface_;
  // The drawer Attach set on the layer, taken off again by the destructor.
  const LayerDrawer* drawer_ = nullptr;
  bool visible_ = true;
  bool layerVisible_ = true;
  bool attached_ = false;
  bool fadingOut_ = false;
  bool finished_ = false;
};
