// What every overlay over a scene shares: the fade in and out on
// SystemMenuClock, the swallowing of input outside the open state, the close
// request of the right button, the click rule, and a full-screen canvas on a
// layer above everything, redrawn region by region from its clean copy.
//
// Main thread only. The overlay owns its canvas, clean copy and layer; the
// layer is in the display list from AddLayer until LeaveScene (or the
// destructor). A derived destructor calls LeaveScene first, so the scene
// hears of the close before the derived overlay releases its pictures or
// carries out its result.
#pragma once
#include "platform/Win32Types.h"
#include "runtime/display/Layer.h"
#include "runtime/image/CImage.h"
#include "runtime/scene/SystemMenu.h"

class SystemMenuOverlay : public SystemMenu {
 public:
  static constexpr int kLayerPriority = 90000;
  // Opacity units per tick: 64 ticks from 0 to 255.
  static constexpr int kFadeSpeed = 4;
  enum Lifecycle { kFadingIn = 0, kOpen = 1, kFadingOut = 2 };

  ~SystemMenuOverlay() override;
  SystemMenuOverlay(const SystemMenuOverlay&) = delete;
  SystemMenuOverlay& operator=(const SystemMenuOverlay&) = delete;

  // Outside the open state the event only advances the fade; always taken.
  bool OnMouseAction(int x, int y, int button, bool moved) final;
  // Remembered in every state; acted on by the next Update in the open state.
  bool OnCancel() final;
  // Key releases reach the overlay only while it is open.
  bool OnKey(int virtualKey, LPARAM keyData) final;
  // One fade step per pass of the scene driver.
  void Update() final;
  bool IsFinished() final { return finished_; }

  int State() const { return state_; }
  int Opacity() const { return layer_.alpha; }
  bool IsLayerAdded() const { return added_; }
  int HoveredItem() const { return hovered_; }
  int PressedItem() const { return pressed_; }
  const CImage& Canvas() const { return canvas_; }
  const Layer& OverlayLayer() const { return layer_; }

 protected:
  // Tells the current scene the overlay opened.
  SystemMenuOverlay();

  // The open state's mouse event; the usual form finds the item and applies
  // ClickRule.
  virtual bool OpenMouseAction(int x, int y, int button, bool moved) = 0;
  // The open state's key release; false passes it on to the scene.
  virtual bool OpenKey(int virtualKey, LPARAM keyData) = 0;
  // What the close request throws away before the fade-out.
  virtual void CancelWork() {}
  // Performs an item of the overlay's own numbering.
  virtual void mouseAction(int item) = 0;
  // A press went down on the item (not 0); sliders start their drag here.
  virtual void PressStarted(int /*item*/) {}

  // Records the hovered item and acts on a change of the press value: a press
  // arms the item, the next event with press 0 over the same item performs it.
  // Always true.
  bool ClickRule(int item, int press);
  // Starts the fade-out from an action of the overlay (OK, a chosen slot).
  void Close() { state_ = kFadingOut; }

  // The canvas from the background (a blank opaque one when it is missing),
  // and its clean copy taken from it as it is now.
  void BuildCanvas(const CImage& background);
  void TakeCleanCopy();
  // Copies the region back from the clean copy and marks it dirty; null is
  // the whole screen. The marks are blended afterwards with DrawMark.
  void RestoreRegion(const RECT* region);
  // Blends a mark onto the canvas with its top-left corner at (x, y); a
  // missing mark draws nothing.
  void DrawMark(const CImage& mark, int x, int y);
  // Marks the whole layer for the next present.
  void InvalidateLayer();

  void AddLayer();
  // The scene hears of the close once, then the layer leaves the display list.
  void LeaveScene();

  CImage canvas_;
  CImage clean_;
  Layer layer_;
  int state_ = kFadingIn;
  bool restart_ = true;
  bool finished_ = false;
  bool closeRequested_ = false;
  bool added_ = false;
  int lastPress_ = 0;
  int hovered_ = 0;
  int pressed_ = 0;

 private:
  void SetOpacity(int opacity);
  bool sceneTold_ = false;
};
