/*
 * Lays twenty GUI components over the card slots of the table and switches them on and off by
 * number. The constructor builds them, disabled, from the table's card size and selection frame;
 * AddTo then hands them to a GUI manager, and the setters change their state and have that manager
 * redraw. Without a manager the setters still change the state but draw nothing.
 */
#include "koikoi/view/KoikoiCardButtons.h"

#include <algorithm>
#include <cstdio>

#include "koikoi/view/KoikoiTable.h"
#include "runtime/gui/GUIComponent.h"
#include "runtime/gui/GUIManager.h"
#include "runtime/gui/GUIRectShape.h"

namespace {

// The table slot a button covers: the player's hand, then the inner field slots.
Point SlotPoint(int i) {
  // Button 7 is the last hand slot; button 8 maps to field slot 0 and button 19 to field slot 11.
  if (i < koikoi_layout::kHandButtons) return koikoi_layout::HandPoint(0, i);
  return koikoi_layout::FieldPoint(i - koikoi_layout::kHandButtons);
}

}  // namespace

KoikoiCardButtons::KoikoiCardButtons(KoikoiTable& table) : table_(table) {
  // The buttons only read the selection frame; GUIComponent takes it unconst.
  CImage* frame = const_cast<CImage*>(table_.Picture(TablePicture::kCardSelect));
  for (int i = 0; i < kCount; ++i) {
    auto button = std::make_unique<GUIComponent>(table_.DisplayList(), table_.ButtonLayer());
    button->SetID(ButtonID(i));
    const Rectangle r = HitRect(i);
    const GUIRectShape shape(r.left, r.top, r.right, r.bottom);
    button->SetShape(&shape);
    button->SetImages(nullptr, frame, frame);
    button->SetEnabled(false);
    buttons_[size_t(i)] = std::move(button);
  }
}

KoikoiCardButtons::~KoikoiCardButtons() { Remove(); }

std::string KoikoiCardButtons::ButtonID(int i) {
  if (i < 0 || i >= kCount) return {};
  char id[8];
  std::snprintf(id, sizeof id, "c%02d", i);
  return id;
}

Rectangle KoikoiCardButtons::HitRect(int i) const {
  if (i < 0 || i >= kCount) return {};
  const Point at = SlotPoint(i);
  const Point size = table_.CardSize();
  return Rectangle::At(at, {size.x, size.y});
}

int KoikoiCardButtons::NumberOf(const std::string& id) const {
  for (int i = 0; i < kCount; ++i) {
    if (buttons_[size_t(i)]->GetID() == id) return i;
  }
  return kNone;
}

GUIComponent* KoikoiCardButtons::Button(int i) const {
  return i >= 0 && i < kCount ? buttons_[size_t(i)].get() : nullptr;
}

bool KoikoiCardButtons::IsEnabled(int i) const {
  const GUIComponent* button = Button(i);
  return button && button->IsEnabled();
}

// Removing first lets a second call move the buttons to another manager without leaving them in
// the old one. Call it again after the table has changed display lists, since the target is read
// here. The manager has to stay alive until Remove or the destructor has run.
void KoikoiCardButtons::AddTo(GUIManager* manager) {
  if (!manager) return;
  Remove();
  manager_ = manager;
  // Each button follows the display list the table is in at this moment.
  for (auto& button : buttons_) {
    button->SetTarget(table_.DisplayList(), table_.ButtonLayer());
    manager_->Add(button.get(), false);
  }
}

void KoikoiCardButtons::Remove() {
  if (!manager_) return;
  for (auto& button : buttons_) manager_->Remove(button.get());
  manager_ = nullptr;
}

void KoikoiCardButtons::RedrawAll() {
  if (manager_) manager_->Draw();
}

// The range is clipped, so -3..25 means 0..19, and a range with first above last changes no
// button. The redraw happens in either case.
void KoikoiCardButtons::SetCardButtonsEnabled(int first, int last, bool enabled) {
  for (int i = std::max(first, 0); i <= std::min(last, kCount - 1); ++i) buttons_[size_t(i)]->SetEnabled(enabled);
  RedrawAll();
}

void KoikoiCardButtons::SetCardButtonEnabled(int i, bool enabled) {
  if (GUIComponent* button = Button(i)) button->SetEnabled(enabled);
  RedrawAll();
}

void KoikoiCardButtons::DisableHandButtons() { SetCardButtonsEnabled(0, kHandButtons - 1, false); }

// Buttons from n up keep their state, so a shrinking hand needs DisableHandButtons first. An n of
// 5 enables 0..4; an n of 10 is cut to the eight hand buttons.
void KoikoiCardButtons::EnableHandButtons(int n) {
  if (n < 1) {
    RedrawAll();
    return;
  }
  SetCardButtonsEnabled(0, std::min(n, kHandButtons) - 1, true);
}

void KoikoiCardButtons::DisableFieldButtons() { SetCardButtonsEnabled(kFirstFieldButton, kCount - 1, false); }

void KoikoiCardButtons::EnableFieldButtons() { SetCardButtonsEnabled(kFirstFieldButton, kCount - 1, true); }

void KoikoiCardButtons::DisableCardButtons() { SetCardButtonsEnabled(0, kCount - 1, false); }
