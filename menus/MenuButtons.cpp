/*
 * Builds a menu's buttons and looks from its table, and undoes their registration on destruction.
 */
#include "menus/MenuButtons.h"

#include "menus/MenuSceneFade.h"
#include "runtime/gui/GUIManager.h"

void MenuButtons::Build() {
  // Both arrays are sized once and never grow, so the button addresses handed to the manager stay
  // valid.
  buttons_ = std::make_unique<GUIComponent[]>(specs_.size());
  looks_ = std::make_unique<CImage[]>(specs_.size());
  for (size_t i = 0; i < specs_.size(); ++i) {
    const RECT& r = specs_[i].rect;
    looks_[i].Create(r.right - r.left, r.bottom - r.top, 32);
  }
}

MenuButtons::~MenuButtons() {
  // A list that was never registered has nothing to undo.
  if (manager_ == nullptr) return;
  manager_->SetListener(nullptr);
  for (size_t i = 0; i < specs_.size(); ++i) manager_->Remove(&buttons_[i]);
}

void MenuButtons::Register(GUIManager& manager, GUIListener* listener, MenuSceneFade& fade) {
  manager_ = &manager;
  manager.SetListener(listener);
  for (size_t i = 0; i < specs_.size(); ++i)
    fade.AddButton(manager, buttons_[i], looks_[i], specs_[i].id, specs_[i].rect);
}
