#include "menus/SceneMainMenu.h"

#include "menus/SceneCG.h"
#include "menus/SceneKoikoiSelect.h"
#include "menus/SceneStoryMenu.h"
#include "menus/SceneSystemConfig.h"
#include "menus/SceneTGMenu.h"
#include "menus/SceneWallpaperMenu.h"
#include "menus/StoryLauncher.h"
#include "platform/DebugOutput.h"
#include "platform/Platform.h"
#include "runtime/archive/ArchiveId.h"
#include "runtime/display/LayerList.h"
#include "runtime/scene/SceneDriver.h"

namespace {

using TitleButton = SceneMainMenu::TitleButton;

struct ButtonEntry {
  TitleButton button;
  const char* picture;
  int left, top;
  const char* successor;  // for the log while the scene is not built
};

constexpr ButtonEntry kButtons[SceneMainMenu::kButtonCount] = {
    {TitleButton::kFreeMatch, "mainmenuHanafudaFree.png", 128, 88, "SceneKoikoiSelect"},
    {TitleButton::kCardStory, "mainmenuHanafudaStory.png", 256, 96, nullptr},  // the story, through the launcher
    {TitleButton::kSystem, "mainmenuSystem.png", 480, 48, "SceneSystemConfig"},
    {TitleButton::kTG, "mainmenuTG.png", 56, 200, "SceneTGMenu"},
    {TitleButton::kWallpaper, "mainmenuWallpaper.png", 200, 360, "SceneWallpaperMenu"},
    {TitleButton::kStoryMenu, "mainmenuStory.png", 360, 320, "SceneStoryMenu"},
    {TitleButton::kAlbum, "mainmenuAlbum.png", 544, 200, "SceneCG"},
    {TitleButton::kExit, "mainmenuExit.png", 584, 360, nullptr},
};

constexpr bool InButtonOrder() {
  for (int i = 0; i < SceneMainMenu::kButtonCount; ++i)
    if (kButtons[i].button != TitleButton(i)) return false;
  return true;
}
static_assert(InButtonOrder(), "the button table is indexed by TitleButton");

SceneMainMenu::SuccessorFactory successorFactory = SceneMainMenu::MakeSuccessor;


}  // namespace

Scene* SceneMainMenu::MakeSuccessor(TitleButton button) {
  // Each scene joins here as it becomes part of the program.
  switch (button) {
    case TitleButton::kSystem:
      return MakeScene<SceneSystemConfig>();
    case TitleButton::kTG:
      return MakeScene<SceneTGMenu>();
    case TitleButton::kWallpaper:
      return MakeScene<SceneWallpaperMenu>(0);
    case TitleButton::kStoryMenu:
      return MakeScene<SceneStoryMenu>();
    case TitleButton::kAlbum:
      return MakeScene<SceneCG>(-1);
    case TitleButton::kFreeMatch:
      return MakeScene<SceneKoikoiSelect>();
    default:
      return nullptr;
  }
}

void SceneMainMenu::SetSuccessorFactory(SuccessorFactory factory) {
  successorFactory = factory ? factory : MakeSuccessor;
}

SceneMainMenu::SceneMainMenu() {
  MenuSceneFade::EnterMenu();

  fade_.background.Load(ArchiveId::kSystem, "mainmenu.png", false);
  for (int i = 0; i < kButtonCount; ++i) {
    CImage& picture = buttons_[i];
    if (!picture.Load(ArchiveId::kSystem, kButtons[i].picture, false)) {
      picture.Create(100, 100, 32);
      picture.FillRect(nullptr, 0x0000FF, 255);  // opaque red: COLORREF keeps red in the low byte
    }
    rects_[i] = RECT{kButtons[i].left, kButtons[i].top, kButtons[i].left + picture.Width(),
                     kButtons[i].top + picture.Height()};
  }
  mask_.Load(ArchiveId::kSystem, "mainmenuMask.png", true);
  fade_.AddLayers();
}

SceneMainMenu::~SceneMainMenu() = default;

bool SceneMainMenu::HitTest(int i, int x, int y) const {
  if (i < 0 || i >= kButtonCount) return false;
  return (mask_.GetPixelRaw(x, y) >> 24) >= 0x80;
}

void SceneMainMenu::ShowHighlight(int i) {
  if (i < 0 || i >= kButtonCount) return;
  fade_.highlight.Blt(&buttons_[i], nullptr, rects_[i].left, rects_[i].top);
  if (layerList) layerList->Invalidate(&fade_.highlightLayer, &rects_[i]);
}

void SceneMainMenu::ClearHighlight(int i) {
  if (i < 0 || i >= kButtonCount) return;
  fade_.highlight.FillRect(&rects_[i], 0, 0);
  if (layerList) layerList->Invalidate(&fade_.highlightLayer, &rects_[i]);
}

void SceneMainMenu::OnMouseAction(int x, int y, int button, bool moved) {
  if (!moved) {
    if (button != 0) {
      decided_ = true;
      chosen_ = hovered_;
    }
    return;
  }
  // Only the first rectangle that holds the point is tried, even where rectangles overlap.
  int i = 0;
  while (i < kButtonCount && !rects_[i].Contains(x, y)) ++i;
  if (i < kButtonCount) {
    DebugPrintf("check %d\n", i);
    if (HitTest(i, x, y)) {
      DebugPrintf("ent %d\n", i);
      if (hovered_ == i) return;
      DebugPrintf("ok %d\n", i);
      ClearHighlight(hovered_);
      ShowHighlight(i);
      hovered_ = i;
      return;
    }
  }
  if (hovered_ >= 0) {
    DebugPrintf("out %d\n", i);
    ClearHighlight(hovered_);
    hovered_ = -1;
  }
}

bool SceneMainMenu::Exec() {
  if (!decided_) return true;
  if (chosen_ < 0 || chosen_ >= kButtonCount) return true;
  if (TitleButton(chosen_) == TitleButton::kExit) return false;
  if (nextScene) return true;
  if (TitleButton(chosen_) == TitleButton::kCardStory) {
    // The card-game story starts straight away; without a story scene the
    // choice is dropped like any other that cannot be made.
    if (!StartStory(successor_, "fd_B01.sc", StoryOrigin::kTitleMenu)) {
      decided_ = false;
      chosen_ = -1;
    }
    return true;
  }
  successor_.Choose([button = TitleButton(chosen_)] { return successorFactory(button); });
  if (successor_.Start()) return true;
  // Until the successor scene is part of the program, the menu stays and the
  // choice is dropped, so the next press can choose again.
  DebugPrintf("SceneMainMenu::Exec() : %s is not available yet.\n", kButtons[chosen_].successor);
  decided_ = false;
  chosen_ = -1;
  return true;
}

bool SceneMainMenu::Init() {
  if (!fade_.FadeInStep("BGM_23.ogg")) return false;
  // Light the button under a pointer that has not moved during the fade.
  platform::Platform* p = platform::Current();
  if (p && p->window) {
    const POINT cursor = p->window->GetCursorPos();
    OnMouseAction(cursor.x, cursor.y, 0, true);
  }
  return true;
}

bool SceneMainMenu::Shutdown() { return fade_.FadeOutStep(); }
