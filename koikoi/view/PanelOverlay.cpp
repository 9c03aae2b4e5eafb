/*
 * Gives a panel its clickable surface. A button's normal look goes into the panel's own picture
 * for good, while its over look is handed to a component that draws into the transparent overlay
 * above. Mouse actions enter through OnMouseAction, pass to the manager and come back to the panel
 * as its listener. Size, position and visibility are taken from the panel once, at construction,
 * so the overlay does not follow later changes by itself.
 */
#include "koikoi/view/PanelOverlay.h"

#include "koikoi/view/KoikoiTable.h"
#include "runtime/display/LayerList.h"
#include "runtime/gui/GUIComponent.h"
#include "runtime/gui/GUIManager.h"
#include "runtime/gui/GUIPanel.h"
#include "runtime/gui/GUIRectShape.h"

PanelOverlay::PanelOverlay(GUIPanel& panel) : panel_(panel), manager_(std::make_unique<GUIManager>(layerList)) {
  const CImage& picture = panel.GetImage();
  if (image_.Create(picture.Width(), picture.Height(), 32)) image_.Clear();
  const Layer& under = panel.GetLayer();
  layer_.SetUp(&image_, {.priority = panel.GetPriority() + 1, .at = under.position, .shown = under.shown, .blend = true});
  layer_.alpha = 255;
  if (layerList != nullptr) layerList->Add(&layer_);
  manager_->SetListener(&panel);
}

PanelOverlay::~PanelOverlay() {
  // The manager was given raw pointers, so the components leave it before buttons_ frees them;
  // likewise the layer leaves the display list before its picture is released.
  for (Button& b : buttons_) manager_->Remove(b.component.get());
  if (layerList != nullptr) layerList->Remove(&layer_);
  manager_.reset();
  buttons_.clear();
  image_.Release();
}

void PanelOverlay::AddButton(const PanelButtonSpec& button) {
  const int32_t width = button.hit.right - button.hit.left;
  const int32_t height = button.hit.bottom - button.hit.top;
  CImage look;
  if (!KoikoiTable::LoadPicture(look, button.picture, false) && button.missingLook)
    FillBlock(look, width, height, *button.missingLook);
  const POINT at{button.hit.left, button.hit.top};
  // This cannot be undone: disabling the button later leaves its normal look visible in the panel
  // picture.
  panel_.GetImage().AlphaBlt(&look, nullptr, &at);

  Button b;
  b.over = std::make_unique<CImage>();
  if (!KoikoiTable::LoadPicture(*b.over, OverName(button.picture), false) && button.missingOver)
    FillBlock(*b.over, width, height, *button.missingOver);
  b.component = std::make_unique<GUIComponent>(layerList, &layer_);
  b.component->SetID(button.id);
  const GUIRectShape shape(button.hit.left, button.hit.top, button.hit.right, button.hit.bottom);
  b.component->SetShape(&shape);
  b.component->SetImages(nullptr, b.over.get(), b.over.get());
  manager_->Add(b.component.get(), false);
  // Moving the Button moves only its two unique_ptrs. The component and the over picture keep
  // their addresses, so the pointers held elsewhere survive a growing vector.
  buttons_.push_back(std::move(b));
}

GUIComponent* PanelOverlay::Find(const std::string& id) const { return manager_->FindByID(id); }

void PanelOverlay::SetEnabled(const std::string& id, bool enabled) {
  if (GUIComponent* c = Find(id)) c->SetEnabled(enabled);
}

void PanelOverlay::AddComponent(GUIComponent& component) { manager_->Add(&component, false); }

void PanelOverlay::RemoveComponent(GUIComponent& component) { manager_->Remove(&component); }

void PanelOverlay::RedrawButtons() { manager_->Draw(); }

bool PanelOverlay::OnMouseAction(int32_t x, int32_t y, bool pressed) { return manager_->OnMouseAction(x, y, pressed); }

void PanelOverlay::Invalidate(const Rectangle& area) {
  if (layerList == nullptr) return;
  const RECT r{area.left, area.top, area.right, area.bottom};
  layerList->Invalidate(&layer_, &r);
}

void PanelOverlay::ShowLayer(Layer& layer, bool shown) {
  // Find answers Count() for a layer that is not in the list.
  if (layerList == nullptr || layerList->Find(&layer) == layerList->Count()) return;
  if (layer.shown == shown) return;
  layer.shown = shown;
  layerList->Invalidate(&layer, nullptr);
  layerList->SetChanged(true);
}

// A name without the extension gets the suffix at its end: "kpKOI" becomes "kpKOIOver".
std::string PanelOverlay::OverName(const std::string& picture) {
  const std::string extension = ".png";
  if (picture.size() >= extension.size() &&
      picture.compare(picture.size() - extension.size(), extension.size(), extension) == 0)
    return picture.substr(0, picture.size() - extension.size()) + "Over" + extension;
  return picture + "Over";
}

void PanelOverlay::FillBlock(CImage& image, int32_t width, int32_t height, COLORREF colour) {
  if (!image.Create(width, height, 32)) return;
  const RECT all{0, 0, width, height};
  image.FillRect(&all, colour, 255);
}
