/*
 * Builds the menu's pictures, layer and buttons in one go, then turns a pressed button's id back
 * into a choice number. Build registers the layer with the display list and the buttons with the
 * GUI manager; Destroy unregisters them before freeing them. Press stores the number in chosen_,
 * and TakeChoice hands it out once and clears it. built_ guards hiding, pressing and destroying,
 * so these do nothing without a menu.
 */
#include "story/engine/ChoiceMenu.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>

#include "platform/DebugOutput.h"
#include "platform/FrameSize.h"
#include "runtime/archive/ArchiveId.h"
#include "runtime/display/Layer.h"
#include "runtime/display/LayerList.h"
#include "runtime/gui/GUIComponent.h"
#include "runtime/gui/GUIManager.h"
#include "runtime/gui/GUIRectShape.h"
#include "runtime/image/CImage.h"
#include "runtime/text/CTextDrawer.h"

namespace {

constexpr ArchiveId kSystemArchive = ArchiveId::kSystem;
constexpr const char* kNormalPicture = "SelectBlur.png";
constexpr const char* kOverPicture = "SelectFocus.png";
constexpr const char* kPressedPicture = "SelectActive.png";
constexpr const char* kFont = "ＭＳ ゴシック";
// Shared by BuildSelectMenu, which writes the ids, and Press, which parses them: both must keep
// the same form.
constexpr const char* kIdPrefix = "SELECT";

}  // namespace

// Defined here, like the destructor, because the header only declares the classes its unique_ptr
// members own.
ChoiceMenu::ChoiceMenu() = default;

ChoiceMenu::~ChoiceMenu() { DestroySelectMenu(); }

void ChoiceMenu::BuildSelectMenu(std::vector<std::string> texts) {
  if (built_) DestroySelectMenu();
  // A choice left from before is never taken by this menu.
  chosen_ = -1;
  // Texts beyond kMaxChoices are dropped. With no text at all nothing is built, and Exists stays
  // false.
  const int n = std::min(static_cast<int>(texts.size()), kMaxChoices);
  if (n < 1) return;
  layer_ = std::make_unique<Layer>();
  for (int i = 0; i < n; ++i) {
    normal_[i] = std::make_unique<CImage>();
    over_[i] = std::make_unique<CImage>();
    pressed_[i] = std::make_unique<CImage>();
    for (CImage* p : {normal_[i].get(), over_[i].get(), pressed_[i].get()}) p->Create(1, 1, 32);
  }
  normal_[0]->Load(kSystemArchive, kNormalPicture, true);
  over_[0]->Load(kSystemArchive, kOverPicture, true);
  pressed_[0]->Load(kSystemArchive, kPressedPicture, true);
  const int w = normal_[0]->IsValid() ? normal_[0]->Width() : 0;
  const int h = normal_[0]->IsValid() ? normal_[0]->Height() : 0;
  // The copies are taken before any caption is drawn, so each choice starts from a blank picture.
  for (int i = 1; i < n; ++i) {
    normal_[i]->Copy(normal_[0].get());
    over_[i]->Copy(over_[0].get());
    pressed_[i]->Copy(pressed_[0].get());
  }
  for (int i = n - 1; i >= 0; --i) {
    CImage work;
    if (w > 0 && work.Create(w, kChoiceGlyphSize, 32)) {
      work.Clear();
      CTextDrawer drawer;
      drawer.SetFontName(kFont, kFont);
      drawer.SetFontSize(kChoiceGlyphSize, 0);
      const RECT area{0, 0, w, kChoiceGlyphSize};
      drawer.SetDestination(&work, &area);
      drawer.SetColor(kChoiceTextColour);
      drawer.SetText(texts[i]);
      int width = 0;
      drawer.Print(true, true, &width, false);
      // Centres the caption, with x rounded down to an even pixel: for w 400 and a text 133 wide,
      // 267 / 2 gives 133, then 132.
      const POINT at{((w - width) / 2) & ~1, (h - kChoiceGlyphSize) / 2};
      for (CImage* p : {normal_[i].get(), over_[i].get(), pressed_[i].get()}) p->AlphaBlt(&work, nullptr, &at);
    }
    auto button = std::make_unique<GUIComponent>(layerList, layer_.get());
    button->SetEnabled(true);
    // Choice i covers its own band of rows: with h 40, choice 2 takes rows 80 to 120.
    const GUIRectShape hit(0, h * i, w, h * (i + 1));
    button->SetShape(&hit);
    button->SetImages(normal_[i].get(), over_[i].get(), pressed_[i].get());
    char id[24];
    std::snprintf(id, sizeof id, "%s%d", kIdPrefix, i);
    button->SetID(id);
    if (gui_) gui_->Add(button.get());
    buttons_[i] = std::move(button);
  }
  image_ = std::make_unique<CImage>();
  image_->Create(w, h * n, 32);
  image_->Clear();
  Layer& layer = *layer_;
  // With three choices of height 40 the top is (410 - 120) / 2 = 145.
  layer.SetUp(image_.get(),
              {.priority = kChoicePriority, .at = {(kFrameWidth - w) / 2, (kChoiceAreaHeight - h * n) / 2}});
  layer.visible = true;
  if (layerList) {
    layerList->Add(&layer);
    layerList->Invalidate(&layer, nullptr);
    layerList->SetChanged(true);
  }
  if (gui_) {
    gui_->UpdateAtCursor(false);
    gui_->Draw();
  }
  built_ = true;
}

// Neither chosen_ nor the labels are cleared, so a choice made just before can still be taken and
// its label looked up.
void ChoiceMenu::DestroySelectMenu() {
  if (!built_) return;
  for (auto& button : buttons_) {
    if (button && gui_) gui_->Remove(button.get());
    button.reset();
  }
  if (layer_ && layerList) layerList->Remove(layer_.get());
  layer_.reset();
  for (auto* pictures : {&normal_, &over_, &pressed_})
    for (auto& p : *pictures) p.reset();
  image_.reset();
  built_ = false;
}

void ChoiceMenu::SetShown(bool shown) {
  if (!built_) return;
  // The GUI manager hit-tests without looking at the layer: a hidden choice
  // could still be pressed unless its button is off too.
  for (auto& button : buttons_)
    if (button) button->SetEnabled(shown);
  if (layer_->shown == shown) return;
  layer_->shown = shown;
  if (layerList && layerList->Find(layer_.get()) != layerList->Count()) {
    layerList->Invalidate(layer_.get(), nullptr);
    layerList->SetChanged(true);
  }
}

// "SELECT2" gives 2; a bare "SELECT" or trailing characters after the number are refused.
void ChoiceMenu::Press(const std::string& id) {
  const size_t prefix = std::char_traits<char>::length(kIdPrefix);
  if (id.size() <= prefix || id.compare(0, prefix, kIdPrefix) != 0) return;
  char* end = nullptr;
  const long n = std::strtol(id.c_str() + prefix, &end, 10);
  // Only a choice of the menu on show, and only while it can be seen.
  if (*end != '\0' || n < 0 || n >= kMaxChoices || !built_ || !layer_->shown) return;
  DebugPrintf("SELECTED %d\n", static_cast<int>(n));
  chosen_ = static_cast<int>(n);
}

int ChoiceMenu::TakeChoice() { return std::exchange(chosen_, -1); }

// The pointer is into labels_, so it holds only until SetLabels replaces them.
const std::string* ChoiceMenu::Label(int i) const {
  return i >= 0 && i < kMaxChoices && i < static_cast<int>(labels_.size()) ? &labels_[static_cast<size_t>(i)]
                                                                            : nullptr;
}

GUIComponent* ChoiceMenu::Button(int i) const { return i >= 0 && i < kMaxChoices ? buttons_[i].get() : nullptr; }
