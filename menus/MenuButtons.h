// The rectangular buttons of a menu scene, one per entry of the scene's
// button table, each with a look that lights it in the fade's highlight
// layer. Registering makes the scene the listener of its GUIManager and adds
// the buttons in table order; the list takes them out again, and the
// listener with them, when it goes, so no scene writes its own teardown.
//
// Main thread only. The list owns the buttons and their looks; the manager
// and the listener are the scene's and outlive the list (the scene's
// GUIManager is a base member, destroyed after the scene's own members).
#pragma once
#include <cstddef>
#include <memory>
#include <span>
#include <vector>

#include "platform/Win32Types.h"
#include "runtime/gui/GUIComponent.h"
#include "runtime/image/CImage.h"

class GUIListener;
class GUIManager;
class MenuSceneFade;

// What the list needs of a table entry: the button's id and where it lies.
struct MenuButtonSpec {
  const char* id;
  RECT rect;
};

class MenuButtons {
 public:
  // Any table whose entries have `id` and `rect`; each look starts as a
  // blank 32-bit picture of its button's size, for the scene to fill.
  template <class Entry>
  explicit MenuButtons(std::span<const Entry> table) {
    specs_.reserve(table.size());
    for (const Entry& e : table) specs_.push_back(MenuButtonSpec{e.id, e.rect});
    Build();
  }
  ~MenuButtons();
  MenuButtons(const MenuButtons&) = delete;
  MenuButtons& operator=(const MenuButtons&) = delete;

  // Makes listener the manager's listener, then adds every button through
  // the fade (lit look into its highlight layer, the id, a rectangle shape).
  void Register(GUIManager& manager, GUIListener* listener, MenuSceneFade& fade);

  size_t Count() const { return specs_.size(); }
  GUIComponent& Button(size_t i) { return buttons_[i]; }
  const GUIComponent& Button(size_t i) const { return buttons_[i]; }
  CImage& Look(size_t i) { return looks_[i]; }
  const CImage& Look(size_t i) const { return looks_[i]; }

 private:
  void Build();

  std::vector<MenuButtonSpec> specs_;
  std::unique_ptr<GUIComponent[]> buttons_;
  std::unique_ptr<CImage[]> looks_;
  GUIManager* manager_ = nullptr;  // set while the buttons are registered
};
