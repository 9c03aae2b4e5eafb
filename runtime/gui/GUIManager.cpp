/*
 * Turns mouse positions and key presses into component states, listener reports and a keyboard
 * focus. Mouse input and the Return key meet in one walk over the components, where vector order
 * decides who wins when several lie under the same point. The arrow keys move the focus and put
 * the real cursor on the chosen component, so keyboard and mouse work from the same position. The
 * focus is an index into the vector, which is why adding, removing and resetting set it to the
 * vector's size, meaning none.
 */
#include "runtime/gui/GUIManager.h"

#include <algorithm>

#include "platform/DebugOutput.h"
#include "platform/Platform.h"
#include "platform/Win32Types.h"
#include "runtime/gui/GUIComponent.h"
#include "runtime/gui/GUIListener.h"
#include "runtime/gui/GUIShape.h"
#include "runtime/display/Layer.h"
#include "runtime/display/MainWindow.h"
#include "platform/Window.h"

namespace {
// Where the keyboard puts the cursor on a component: inside its bottom-right corner.
POINT TargetPoint(const GUIComponent& component) {
  POINT p;
  const GUIShape* shape = component.GetShape();
  if (shape == nullptr) return p;
  // Shape coordinates are relative to the layer, so its position is added below: a right edge of
  // 120 on a layer at x 40 gives 120 - 8 + 40 = 152.
  p.x = shape->GetRight() - 8;
  p.y = shape->GetBottom() - 8;
  if (const Layer* layer = component.GetLayer()) {
    p.x += layer->position.x;
    p.y += layer->position.y;
  }
  return p;
}
}  // namespace

GUIManager::GUIManager(LayerList* list) : list_(list) {
  DebugPrintf("GUIManager::GUIManager( lm ) is called.\n");
}

GUIManager::~GUIManager() { DebugPrintf("GUIManager::~GUIManager() is called.\n"); }

void GUIManager::Add(GUIComponent* component, bool atFront) {
  DebugPrintf("GUIManager::Add() is called.\n");
  if (component == nullptr) return;
  // Adding a component that is already held is fine: it is found by its own id, taken out and put
  // back at the requested end. The replaced component is only dropped from the vector, not
  // deleted.
  while (GUIComponent* same = FindByID(component->GetID()))
    components_.erase(std::find(components_.begin(), components_.end(), same));
  // The front is the strongest place, since the mouse walk gives the press or the hover to the
  // first component hit.
  if (atFront)
    components_.insert(components_.begin(), component);
  else
    components_.push_back(component);
  DebugPrintf("%s : %d\n", component->GetID().c_str(), static_cast<int>(components_.size()));
  focus_ = components_.size();
}

bool GUIManager::Remove(GUIComponent* component) {
  if (component == nullptr) return false;
  DebugPrintf("GUIManager::Remove() is called.\n");
  auto it = std::find(components_.begin(), components_.end(), component);
  if (it == components_.end()) {
    DebugPrintf("GUIManager::Remove() : component not found.\n");
    return false;
  }
  components_.erase(it);
  // Later components have shifted down by one, so the old index could now mean a neighbour.
  focus_ = components_.size();
  return true;
}

void GUIManager::Draw() {
  DebugPrintf("GUIManager::Draw() is called.\n");
  for (GUIComponent* c : components_) c->Draw();
}

bool GUIManager::CheckInside(int32_t x, int32_t y) {
  DebugPrintf("GUIManager::CheckInside() is called.\n");
  return std::any_of(components_.begin(), components_.end(),
                     [&](const GUIComponent* c) { return c->HitTest(x, y); });
}

GUIComponent* GUIManager::FindByID(const std::string& id) const {
  for (GUIComponent* c : components_)
    if (c->GetID() == id) return c;
  return nullptr;
}

// The components stay in the set; only the layer list, the listener and the focus are let go.
void GUIManager::Reset() {
  list_ = nullptr;
  listener_ = nullptr;
  focus_ = components_.size();
}

bool GUIManager::UpdateAtCursor(bool pressed) {
  // The window gives the cursor in frame coordinates, the same space the
  // components live in, whatever the screen mode.
  if (mainWindow == nullptr) return false;
  const POINT p = mainWindow->GetCursorPos();
  return OnMouseAction(p.x, p.y, pressed);
}

// A click takes two calls: one with pressed true sets the first hit component to kPressed, and a
// later one with pressed false over the same component reports the click and leaves it at kOver.
// If the point has moved off by then, the component gets a leave and no click.
bool GUIManager::OnMouseAction(int32_t x, int32_t y, bool pressed) {
  focus_ = components_.size();
  bool pressAvailable = pressed;
  bool anyHit = false;
  // A listener may add, remove or delete components while it is told; walk a
  // copy, and after every report go on with a component only while it is
  // still held, since its owner may have deleted it.
  const std::vector<GUIComponent*> walk = components_;
  GUIComponent* focused = nullptr;
  auto held = [this](const GUIComponent* c) {
    return std::find(components_.begin(), components_.end(), c) != components_.end();
  };
  for (GUIComponent* c : walk) {
    if (!held(c)) continue;
    // State and id are copied before any report, so the decisions below rest on how the component
    // stood when its turn came, whatever the listener changes meanwhile.
    const int32_t s = c->GetState();
    const std::string id = c->GetID();
    if (c->HitTest(x, y)) {
      anyHit = true;
      // Only a component at kNormal reports the hover, so staying over it does not repeat the
      // report.
      if (s == GUIComponent::kNormal && listener_ != nullptr) {
        listener_->HandleMouseOver(id);
        if (!held(c)) continue;
      }
      // The press is used up by the first component hit, and those further back fall to the other
      // branch.
      if (pressAvailable) {
        c->SetState(GUIComponent::kPressed);
        pressAvailable = false;
        focused = c;
      } else {
        if (s == GUIComponent::kPressed && listener_ != nullptr) {
          listener_->HandleMouseClicked(id);
          if (!held(c)) continue;
        }
        // Of overlapping components only the first one hit keeps the hover; the others are told of
        // a leave and go back to kNormal.
        if (focused == nullptr) {
          c->SetState(GUIComponent::kOver);
          focused = c;
        } else {
          if (listener_ != nullptr) {
            listener_->HandleMouseLeave(id);
            if (!held(c)) continue;
          }
          c->SetState(GUIComponent::kNormal);
        }
      }
    } else {
      if ((s == GUIComponent::kOver || s == GUIComponent::kPressed) && listener_ != nullptr) {
        listener_->HandleMouseLeave(id);
        if (!held(c)) continue;
      }
      c->SetState(GUIComponent::kNormal);
    }
  }
  // The index is looked up afresh because the listener may have changed the vector. Only the
  // pointer's value is compared, so this works even when the focused component has been deleted.
  auto it = std::find(components_.begin(), components_.end(), focused);
  focus_ = focused != nullptr && it != components_.end() ? static_cast<size_t>(it - components_.begin())
                                                         : components_.size();
  return anyHit;
}

// With three focusable components and the focus on index 2, a step forwards reaches 3, wraps to 0
// and stops there. Without a focus, a step backwards starts at 3 and tries 2, 1 and 0, then gives
// up.
bool GUIManager::MoveFocus(bool backwards) {
  const size_t n = components_.size();
  const bool hadFocus = focus_ < n;
  const char* noMatch2 = backwards ? "↑ no match(2)\n" : "↓ no match(2)\n";
  const char* noMatch1 = backwards ? "↑ no match(1)\n" : "↓ no match(1)\n";
  // Without a focus the search starts just outside the array and does not wrap.
  long i = hadFocus ? static_cast<long>(focus_) : (backwards ? static_cast<long>(n) : -1);
  const long start = i;
  for (;;) {
    i += backwards ? -1 : 1;
    if (i < 0 || i >= static_cast<long>(n)) {
      if (!hadFocus) {
        DebugPrintf("%s", noMatch1);
        return false;
      }
      i = backwards ? static_cast<long>(n) - 1 : 0;
    }
    // Back at the starting component after a full round, so no other one is focusable. Without a
    // focus, start lies outside the array and this never matches.
    if (i == start) {
      DebugPrintf("%s", noMatch2);
      return false;
    }
    if (components_[static_cast<size_t>(i)]->IsFocusable()) break;
  }
  focus_ = static_cast<size_t>(i);
  // Only the index and the cursor move here; the component's state is left to the next mouse
  // action.
  if (mainWindow != nullptr) mainWindow->SetCursorPos(TargetPoint(*components_[focus_]));
  return true;
}

bool GUIManager::OnKeyDown(int virtualKey) {
  if (components_.empty()) return false;
  GUIComponent* focused = Focused();
  switch (virtualKey) {
    case VK_RETURN:
      if (focused == nullptr || !focused->IsFocusable()) return false;
      {
        const POINT p = TargetPoint(*focused);
        // Return acts as a mouse press at the component's target point, so the whole walk runs and
        // a component nearer the front covering that point takes the press instead.
        OnMouseAction(p.x, p.y, true);
      }
      return true;
    case VK_ESCAPE:
      if (focused == nullptr || !focused->IsFocusable()) return false;
      // The listener is not told of a leave here.
      focused->SetState(GUIComponent::kNormal);
      focus_ = components_.size();
      return true;
    case VK_LEFT:
    case VK_UP:
      return MoveFocus(true);
    case VK_RIGHT:
    case VK_DOWN:
      return MoveFocus(false);
    default:
      return false;
  }
}

bool GUIManager::OnKeyUp(int virtualKey) {
  GUIComponent* focused = Focused();
  // The release is routed at the cursor's real position, so the click is reported only if the
  // cursor is still on the pressed component.
  if (virtualKey == VK_RETURN && focused != nullptr && focused->GetState() == GUIComponent::kPressed)
    return UpdateAtCursor(false);
  return false;
}
