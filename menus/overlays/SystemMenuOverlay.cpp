/*
 * Drives an overlay through fade-in, open and fade-out until it is finished. Update makes the
 * steps, and a cancel is only a request that it picks up once the overlay is open. Drawing goes to
 * canvas_, with clean_ as the source for erasing, and reaches the screen through a layer that
 * AddLayer puts into the display list and LeaveScene takes out.
 */
#include "menus/overlays/SystemMenuOverlay.h"

#include <algorithm>

#include "platform/FrameSize.h"
#include "runtime/base/Clocks.h"
#include "runtime/display/LayerList.h"
#include "runtime/scene/Scene.h"
#include "runtime/scene/SceneDriver.h"

SystemMenuOverlay::SystemMenuOverlay() {
  layer_.priority = kLayerPriority;
  layer_.alpha = 0;
  if (currentScene != nullptr) currentScene->OnSystemMenuOpened();
}

SystemMenuOverlay::~SystemMenuOverlay() { LeaveScene(); }

// Runs twice when a derived destructor calls it before the base one does; the two flags make the
// second run do nothing.
void SystemMenuOverlay::LeaveScene() {
  if (!sceneTold_) {
    sceneTold_ = true;
    if (currentScene != nullptr) currentScene->OnSystemMenuClosed();
  }
  if (added_) {
    added_ = false;
    if (layerList != nullptr) layerList->Remove(&layer_);
  }
}

bool SystemMenuOverlay::OnMouseAction(int x, int y, int button, bool moved) {
  if (finished_) return true;
  if (state_ != kOpen) {
    // Extra calls do not hasten the fade, as the opacity follows the clock and not the number of
    // steps.
    Update();
    return true;
  }
  return OpenMouseAction(x, y, button, moved);
}

bool SystemMenuOverlay::OnCancel() {
  closeRequested_ = true;
  return true;
}

bool SystemMenuOverlay::OnKey(int virtualKey, LPARAM keyData) {
  if (finished_ || state_ != kOpen) return false;
  return OpenKey(virtualKey, keyData);
}

void SystemMenuOverlay::Update() {
  if (finished_) return;
  if (state_ == kFadingIn) {
    // The first step of a fade only resets the clock, so that ticks from before it do not count.
    // The flag is set again at the end of each fade for the next one.
    if (restart_) {
      restart_ = false;
      SetClock(SystemMenuClock, 0);
      return;
    }
    // 16 ticks give 64; 64 ticks give 256, which is cut to 255 and opens the overlay.
    const int a = std::min<int>(kFadeSpeed * SystemMenuClock.load(), 255);
    SetOpacity(a);
    if (a >= 255) {
      state_ = kOpen;
      restart_ = true;
    }
    return;
  }
  if (state_ == kOpen) {
    if (!closeRequested_) return;
    closeRequested_ = false;
    CancelWork();
    state_ = kFadingOut;
  }
  if (restart_) {
    restart_ = false;
    SetClock(SystemMenuClock, 0);
    return;
  }
  const int b = 255 - std::min<int>(kFadeSpeed * SystemMenuClock.load(), 255);
  SetOpacity(b);
  if (b <= 0) {
    finished_ = true;
    // The state reads open again after the end, so input handlers must test finished_ as well.
    state_ = kOpen;
    restart_ = true;
  }
}

void SystemMenuOverlay::SetOpacity(int opacity) {
  layer_.alpha = std::clamp(opacity, 0, 255);
  InvalidateLayer();
}

bool SystemMenuOverlay::ClickRule(int item, int press) {
  hovered_ = item;
  // Moves with an unchanged press value only update hovered_. Pressing on item 5 and releasing
  // over item 6 performs nothing.
  if (press != lastPress_) {
    lastPress_ = press;
    if (press != 0) {
      pressed_ = item;
      if (item != 0) PressStarted(item);
    } else if (pressed_ == item && item != 0) {
      mouseAction(item);
    }
  }
  return true;
}

void SystemMenuOverlay::BuildCanvas(const CImage& background) {
  canvas_.Create(kFrameWidth, kFrameHeight, 32);
  // A missing background still covers the scene.
  canvas_.FillRect(nullptr, RGB(0, 0, 0), 255);
  if (background.IsValid() && background.BitsPerPixel() == 32) canvas_.Blt(&background, nullptr, 0, 0);
  TakeCleanCopy();
}

void SystemMenuOverlay::TakeCleanCopy() { clean_.Copy(&canvas_); }

void SystemMenuOverlay::RestoreRegion(const RECT* region) {
  const RECT whole{0, 0, kFrameWidth, kFrameHeight};
  const RECT r = region != nullptr ? *region : whole;
  canvas_.Blt(&clean_, &r, r.left, r.top);
  if (!added_ || layerList == nullptr) return;
  if (region != nullptr) {
    layerList->Invalidate(&layer_, &r);
  } else {
    layerList->Invalidate(nullptr, nullptr);
  }
}

void SystemMenuOverlay::DrawMark(const CImage& mark, int x, int y) {
  if (!mark.IsValid()) return;
  const POINT at{x, y};
  canvas_.AlphaBltAt(&mark, &at);
}

void SystemMenuOverlay::InvalidateLayer() {
  if (added_ && layerList != nullptr) layerList->Invalidate(&layer_, nullptr);
}

void SystemMenuOverlay::AddLayer() {
  layer_.SetUp(&canvas_, {.priority = kLayerPriority});
  layer_.visible = true;
  if (layerList != nullptr && !added_) added_ = layerList->Add(&layer_);
  // Add shows the layer; the fade-in starts from nothing.
  layer_.alpha = 0;
}
