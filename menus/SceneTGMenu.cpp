#include "menus/SceneTGMenu.h"

#include "menus/SceneMainMenu.h"
#include "menus/StoryLauncher.h"
#include "runtime/archive/ArchiveId.h"
#include "runtime/display/LayerList.h"
#include "runtime/scene/SceneDriver.h"

namespace {

constexpr COLORREF kOpaqueBlue = 0xFF0000;  // COLORREF keeps blue in the high byte

void MakeBlue(CImage& picture) {
  picture.Create(800, 600, 32);
  picture.FillRect(nullptr, kOpaqueBlue, 255);
}

}  // namespace

const SceneTGMenu::Button SceneTGMenu::kButtons[kButtonCount] = {
    {"TG1", {648, 56, 720, 124}, "tg1.sc"},
    {"TG2", {648, 210, 720, 278}, "tg2.sc"},
    {"TG3", {648, 363, 720, 432}, "tg3.sc"},
    {"Return", {32, 536, 192, 584}, nullptr},
};

SceneTGMenu::SceneTGMenu() {
  MenuSceneFade::EnterMenu();

  // The lit looks are cut out first; the same picture then becomes the background.
  CImage& picture = fade_.background;
  if (!picture.Load(ArchiveId::kSystem, "TGMenuOver.png", false)) MakeBlue(picture);
  for (int i = 0; i < kButtonCount; ++i) buttons_.Look(size_t(i)).Blt(&picture, &kButtons[i].rect, 0, 0);
  // A missing background turns the background blue, never the work picture
  // above it, which would hide the buttons' places.
  if (!picture.Load(ArchiveId::kSystem, "TGMenu.png", false)) MakeBlue(picture);

  fade_.AddLayers();
  buttons_.Register(guiManager, this, fade_);
}

void SceneTGMenu::HandleMouseClicked(const std::string& id) {
  for (int i = 0; i < kButtonCount; ++i)
    if (id == kButtons[i].id) choice_ = i;
}

void SceneTGMenu::OnMouseAction(int x, int y, int button, bool moved) {
  (void)moved;
  guiManager.OnMouseAction(x, y, button != 0);
}

bool SceneTGMenu::OnRButtonClicked() {
  choice_ = kReturnChoice;
  return true;
}

bool SceneTGMenu::Exec() {
  if (choice_ < 0 || nextScene != nullptr) return true;
  if (choice_ == kReturnChoice)
    successor_.StartScene<SceneMainMenu>();
  else
    StartStory(successor_, kButtons[choice_].script, StoryOrigin::kExtraMenu);
  return true;
}

bool SceneTGMenu::Init() { return fade_.FadeInStep("BGM_22.ogg"); }

bool SceneTGMenu::Shutdown() { return fade_.FadeOutStep(); }
