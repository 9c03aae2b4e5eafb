/*
 * Shows one image as a layer centred in the frame and gives derived panels a place to build their
 * contents. Each constructor that takes an image source fills the image first and then runs the
 * shared setup, which measures the image, places the layer, lists it and calls Create(). The mouse
 * handlers here only log, and the mouse action reports nothing handled.
 */
#include "runtime/gui/GUIPanel.h"
#include "platform/FrameSize.h"

#include <algorithm>

#include "platform/DebugOutput.h"
#include "runtime/display/LayerList.h"

GUIPanel::GUIPanel() { DebugPrintf("GUIPanel::GUIPanel() is called.\n"); }

GUIPanel::GUIPanel(int32_t width, int32_t height, int32_t priority) : visible_(true), priority_(priority) {
  image_.Create(width, height, 32);
  SetUp();
}

GUIPanel::GUIPanel(const CImage* image, int32_t priority) : visible_(true), priority_(priority) {
  if (image != nullptr) image_.Copy(image);
  SetUp();
}

GUIPanel::GUIPanel(int archiveIndex, const std::string& entryName, int32_t priority)
    : visible_(true), priority_(priority) {
  image_.Load(archiveIndex, entryName, true);
  SetUp();
}

GUIPanel::GUIPanel(DataSource* stream, int32_t priority) : visible_(true), priority_(priority) {
  image_.LoadPNGStream(stream, true);
  SetUp();
}

void GUIPanel::SetUp() {
  // Virtual calls from here reach this class only; a derived panel that sets
  // up from its own constructor gets its own Create.
  if (layerList != nullptr) layerList->Remove(&layer_);
  const int32_t width = image_.Width();
  const int32_t height = image_.Height();
  // The layer points at the panel's own image. On a frame 800 wide, an image 300 wide is placed at
  // x = (800 - 300) / 2 = 250; one larger than the frame gets a negative position and overhangs on
  // both sides.
  layer_.SetUp(&image_, {.priority = priority_,
                         .at = {(kFrameWidth - width) / 2, (kFrameHeight - height) / 2},
                         .shown = visible_});
  layer_.alpha = std::clamp(alpha_, 0, 255);
  if (layerList != nullptr) layerList->Add(&layer_);
  Create();
}

void GUIPanel::HandleMouseOver(const std::string& id) {
  DebugPrintf("GUIPanel::HandleMouseOver( %s ) is called.\n", id.c_str());
}

void GUIPanel::HandleMouseLeave(const std::string& id) {
  DebugPrintf("GUIPanel::HandleMouseLeave( %s ) is called.\n", id.c_str());
}

void GUIPanel::HandleMouseClicked(const std::string& id) {
  DebugPrintf("GUIPanel::HandleMouseClicked( %s ) is called.\n", id.c_str());
}

GUIPanel::~GUIPanel() {
  DebugPrintf("GUIPanel::~GUIPanel() is called.\n");
  // The layer leaves the list before the image it points at is released, so the list is not left
  // holding a layer without a picture.
  if (layerList != nullptr) layerList->Remove(&layer_);
  image_.Release();
}

void GUIPanel::Create() { DebugPrintf("GUIPanel::Create() is called.\n"); }

void GUIPanel::SetVisible(bool visible) {
  // Stored even when the layer is not listed, because the next SetUp() shows or hides the layer by
  // this value.
  visible_ = visible;
  if (layerList == nullptr || layerList->Find(&layer_) == layerList->Count()) return;
  if (layer_.shown == visible) return;
  layer_.shown = visible;
  layerList->Invalidate(&layer_, nullptr);
  layerList->SetChanged(true);
}

bool GUIPanel::OnMouseAction(int32_t x, int32_t y, int32_t button, bool moved) {
  DebugPrintf("GUIPanel::OnMouseAction( %d, %d, %d, %d ) is called.\n", x, y, button, moved ? 1 : 0);
  return false;
}
