/*
 * Runs a picture-map menu in which a press picks a scenario and a later pass starts it. The
 * constructor loads the pictures and works out which scenarios are open; the input handlers then
 * only record the pick, the decision or the requested action. Exec reads those records and sets up
 * the next scene. One index ties the item table, the masks, the enabled flags and the descriptions
 * together, so their orders must agree.
 */
#include "menus/SceneStoryMenu.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "menus/SceneLoadGame.h"
#include "menus/SceneMainMenu.h"
#include "menus/StoryLauncher.h"
#include "platform/DebugOutput.h"
#include "runtime/archive/ArchiveId.h"
#include "runtime/display/LayerList.h"
#include "runtime/scene/SceneDriver.h"
#include "runtime/stores/VariableStore.h"

namespace {

constexpr int kStartButton = 0;
// The two last scenarios open only after every earlier one has been cleared.
constexpr int kFirstLockedItem = 6;
const char* const kClearFlags[] = {"clear_A01", "clear_A02", "clear_A03", "clear_A04",
                                   "clear_A05", "clear_A06", "clear_A07", "clear_A08"};

// Indexes 0 to 7 belong to the items; 8 and 9 must stay in step with kDescriptionNothingSelected
// and kDescriptionLocked.
const char* const kDescriptions[] = {"smo0.png", "smo1.png", "smo2.png",      "smo3.png",       "smo4.png",
                                     "smo5.png", "smo6.png", "smo7.png", "smoSelect.png", "smoDisabled.png"};


// Tests the first count flags and stops at the first one absent; without a variable store nothing
// counts as cleared.
bool FlagsExist(int count) {
  for (int i = 0; i < count; ++i)
    if (systemVariables == nullptr || !systemVariables->Exists(kClearFlags[i])) return false;
  return true;
}

}  // namespace

const SceneStoryMenu::Item SceneStoryMenu::kItems[kItemCount] = {
    {"fd_A01.sc", {120, 360, 288, 520}, "smm0.png"}, {"fd_A02.sc", {264, 80, 440, 280}, "smm1.png"},
    {"fd_A03.sc", {128, 200, 288, 352}, "smm2.png"}, {"fd_A04.sc", {336, 376, 552, 576}, "smm3.png"},
    {"fd_A05.sc", {600, 424, 728, 576}, "smm4.png"}, {"fd_A06.sc", {240, 352, 328, 456}, "smm5.png"},
    {"fd_A07.sc", {288, 160, 416, 368}, "smm6.png"}, {"fd_A08.sc", {16, 392, 112, 552}, "smm7.png"},
};

const SceneStoryMenu::Button SceneStoryMenu::kButtons[kButtonCount] = {
    {"Start", "smStartOver.png", {552, 339, 728, 357}},
    {"Load", "smLoadOver.png", {552, 363, 728, 381}},
    {"Return", "smReturnOver.png", {552, 387, 728, 404}},
};

SceneStoryMenu::SceneStoryMenu() {
  MenuSceneFade::EnterMenu();

  fade_.background.Load(ArchiveId::kSystem, "StoryMode.png", false);
  for (int i = 0; i < kItemCount; ++i) {
    if (!masks_[i].Load(ArchiveId::kSystem, kItems[i].mask, true)) {
      masks_[i].Create(100, 100, 32);
      masks_[i].FillRect(nullptr, 0x0000FF, 255);  // opaque red
    }
  }
  for (int i = 0; i < kItemCount; ++i) enabled_[i] = i < kFirstLockedItem;
  // Item 6 needs the first six flags and item 7 the first seven: with clear_A07 held but clear_A03
  // absent, both stay locked. The flags are read only here, so a menu already built does not
  // notice a later change.
  if (FlagsExist(6)) {
    enabled_[6] = true;
    enabled_[7] = FlagsExist(7);
  }

  fade_.AddLayers();
  for (int i = 0; i < kButtonCount; ++i) {
    const RECT& r = kButtons[i].rect;
    CImage& look = buttons_.Look(size_t(i));
    if (!look.Load(ArchiveId::kSystem, kButtons[i].picture, false)) {
      // Sized to the button, so a missing look never covers the rest of the menu.
      look.Create(r.right - r.left, r.bottom - r.top, 32);
      look.FillRect(nullptr, 0x0000FF, 255);
    }
  }
  buttons_.Register(guiManager, this, fade_);
  // Nothing is picked yet; Select enables Start once an open item is.
  buttons_.Button(kStartButton).SetEnabled(false);
}

int SceneStoryMenu::ItemAt(int x, int y) const {
  // Unlike the title menu, a miss on one item's shape goes on to the next.
  for (int i = 0; i < kItemCount; ++i) {
    const RECT& r = kItems[i].rect;
    // The mask is read relative to the item's corner, and its top byte is the alpha. At (250, 400)
    // item 0 is tested at mask pixel (130, 40); if that is transparent, item 5, whose rectangle
    // also holds the point, is tested at (10, 48).
    if (r.Contains(x, y) && (masks_[i].GetPixelRaw(x - r.left, y - r.top) >> 24) >= 0x80) return i;
  }
  return -1;
}

void SceneStoryMenu::ShowDescription(int d) {
  CImage picture;
  const RECT& area = kDescriptionArea;
  if (picture.Load(ArchiveId::kSystem, kDescriptions[d], false)) {
    // Only the area is replaced, whatever the picture's size.
    const RECT source{0, 0, area.right - area.left, area.bottom - area.top};
    fade_.background.Blt(&picture, &source, area.left, area.top);
  } else {
    // A picture that fails to load leaves the area opaque black, not showing the previous
    // description.
    fade_.background.FillRect(&area, 0, 255);
  }
  shownDescription_ = d;
  if (layerList) layerList->Invalidate(&fade_.backgroundLayer, &area);
}

void SceneStoryMenu::OnMouseAction(int x, int y, int button, bool moved) {
  (void)moved;
  guiManager.OnMouseAction(x, y, button != 0);
  if (button == 0) return;
  // No item lies under the buttons, so without this return a press on Start would count as a miss,
  // drop the pick and disable Start.
  for (const Button& b : kButtons)
    if (b.rect.Contains(x, y)) return;
  const int item = ItemAt(x, y);
  if (item < 0) {
    if (selected_ >= 0) {
      buttons_.Button(kStartButton).SetEnabled(false);
      ShowDescription(kDescriptionNothingSelected);
      selected_ = -1;
    }
    return;
  }
  if (button == 1) {
    if (item == selected_) return;
    Select(item);
    return;
  }
  // A double click: its first press has picked the item already.
  DebugPrintf("決定 %d\n", selected_);
  decided_ = true;
  selected_ = item;
}

// A locked item becomes the selection too, only with Start disabled, which is why Exec checks
// enabled_ again.
void SceneStoryMenu::Select(int item) {
  if (enabled_[item]) {
    buttons_.Button(kStartButton).SetEnabled(true);
    ShowDescription(item);
  } else {
    buttons_.Button(kStartButton).SetEnabled(false);
    ShowDescription(kDescriptionLocked);
  }
  selected_ = item;
}

void SceneStoryMenu::HandleMouseClicked(const std::string& id) {
  DebugPrintf("SceneStoryMenu::HandleMouseClicked( %s ) is called.\n", id.c_str());
  if (id == "Start") {
    if (selected_ >= 0) decided_ = true;
  } else if (id == "Load") {
    action_ = kLoad;
  } else if (id == "Return") {
    action_ = kReturn;
  }
}

bool SceneStoryMenu::OnRButtonClicked() {
  DebugPrintf("SceneStoryMenu::OnMouseRButtonClicked() is called.\n");
  action_ = kReturn;
  return true;
}

bool SceneStoryMenu::Exec() {
  // action_ is not reset here, so the request is repeated each pass and goes before a decided
  // scenario.
  if (action_ == kLoad) {
    successor_.StartScene<SceneLoadGame>();
    return true;
  }
  if (action_ == kReturn) {
    successor_.StartScene<SceneMainMenu>();
    return true;
  }
  if (decided_) {
    // Cleared before the checks, so a locked pick or a story that does not start is tried once per
    // decision.
    decided_ = false;
    if (selected_ >= 0 && selected_ < kItemCount && enabled_[selected_]) StartStory(successor_, kItems[selected_].script, StoryOrigin::kScenarioMenu);
  }
  return true;
}

bool SceneStoryMenu::Init() { return fade_.FadeInStep("BGM_05.ogg"); }

bool SceneStoryMenu::Shutdown() { return fade_.FadeOutStep(); }
