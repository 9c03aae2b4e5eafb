/*
 * Shows a paged grid of thumbnails and turns clicks into page changes or a change of scene. The
 * page view holds the thumbnails, the fades and the successor, while this scene keeps the page
 * number and one pending action. Button clicks only store that action; Exec carries it out and
 * rebuilds the grid when the page changes.
 */
#include "menus/SceneWallpaperMenu.h"

#include <algorithm>

#include "menus/SceneWallpaperSelect.h"
#include "platform/DebugOutput.h"
#include "runtime/archive/ArchiveId.h"
#include "runtime/scene/SceneDriver.h"

namespace {
constexpr COLORREF kBlue = 0xFF0000;  // COLORREF keeps blue in the high byte
}  // namespace

const char* const SceneWallpaperMenu::kNames[kCount] = {
    "001.png", "002.png", "003.png", "003a.png", "003b.png", "003c.png", "004.png", "005.png",
    "006.png", "007.png", "008.png", "009.png",  "010.png",  "011.png",  "012.png", "013.png",
    "014.png", "015.png", "016.png", "016a.png", "017.png",  "018.png",  "019.png", "020.png",
    "020a.png", "021.png", "022.png", "023.png", "024.png", "025.png", "026.png"};

// In the order of the Button enum; the same index also picks the button's look.
const SceneWallpaperMenu::ButtonEntry SceneWallpaperMenu::kButtons[kButtonCount] = {
    {"Next", {600, 455, 770, 480}},
    {"Prev", {30, 455, 200, 480}},
    {"Return", {24, 550, 180, 575}},
};

const POINT SceneWallpaperMenu::kThumbnailPositions[kPerPage] = {
    {30, 33}, {220, 33}, {410, 33}, {600, 33}, {30, 177}, {220, 177},
    {410, 177}, {600, 177}, {30, 321}, {220, 321}, {410, 321}, {600, 321}};

SceneWallpaperMenu::SceneWallpaperMenu(int page) {
  DebugPrintf("SceneWallpaperMenu::SceneWallpaperMenu() is called.\n");
  // A page outside 0 to 2 is moved to the nearest one, since BuildPage does not guard against a
  // negative index.
  page_ = std::clamp(page, 0, kPages - 1);
  if (!gallery_.Load(ArchiveId::kSystem, "Wallpaper.png", false)) {
    gallery_.Create(800, 600, 32);
    gallery_.FillRect(nullptr, kBlue, 255);
  }
  CImage over;
  const bool haveOver = over.Load(ArchiveId::kSystem, "WallpaperOver.png", false);
  for (int i = 0; i < kButtonCount && haveOver; ++i) buttons_.Look(size_t(i)).Blt(&over, &kButtons[i].rect, 0, 0);
  pageView_.OpenOn(gallery_);
  pageView_.Show(guiManager, this, buttons_);
}

SceneWallpaperMenu::~SceneWallpaperMenu() { DebugPrintf("SceneWallpaperMenu::~SceneWallpaperMenu() is called.\n"); }

void SceneWallpaperMenu::BuildPage() {
  pageView_.Clear(gallery_);
  // The last page is short: page 2 starts at name 24 and stops after 7 thumbnails, as 24 + 7
  // reaches kCount.
  for (int i = 0; i < kPerPage && page_ * kPerPage + i < kCount; ++i) {
    const POINT& p = kThumbnailPositions[i];
    const RECT rect{p.x, p.y, p.x + fwmThumb::kWidth, p.y + fwmThumb::kHeight};
    pageView_.Add(std::make_unique<fwmThumb>(kNames[page_ * kPerPage + i], rect));
  }
  pageView_.Finish();
}

void SceneWallpaperMenu::OnMouseAction(int x, int y, int button, bool moved) {
  (void)moved;
  pageView_.Point(guiManager, x, y, button, [this](size_t i, fwmThumb&) {
    DebugPrintf("thumb %d clicked\n", int(i));
    // The index on the page becomes one over the whole gallery: thumbnail 3 on page 1 gives 12 + 3
    // = 15, "013.png".
    pageView_.Successor().ChooseScene<SceneWallpaperSelect>(kPerPage, page_ * kPerPage + int(i));
  });
}

void SceneWallpaperMenu::HandleMouseClicked(const std::string& id) {
  if (id == "Prev") {
    DebugPrintf("Prev\n");
    action_ = kActionPrev;
  } else if (id == "Next") {
    DebugPrintf("Next\n");
    action_ = kActionNext;
  } else if (id == "Return") {
    action_ = kActionReturn;
  } else {
    DebugPrintf("SceneWallpaperMenu::HandleMouseClicked( %s ) is called.\n", id.c_str());
  }
}

bool SceneWallpaperMenu::OnRButtonClicked() {
  pageView_.ChooseTitleMenu();
  return true;
}

bool SceneWallpaperMenu::Exec() {
  // An early return here keeps the pending action for a later pass.
  if (pageView_.Step() == 0) return true;
  // Leaving: a page built now would undo the fade-out's baked page and
  // restart it, so that repeated clicks kept the menu from going.
  if (nextScene != nullptr) action_ = kNone;
  switch (action_) {
    case kActionPrev:
      // Adding kPages - 1 instead of subtracting 1 keeps the value from going negative: page 0
      // gives (0 + 2) % 3 = 2.
      page_ = (page_ + kPages - 1) % kPages;
      DebugPrintf("PREV : page=%d\n", page_);
      BuildPage();
      break;
    case kActionNext:
      page_ = (page_ + 1) % kPages;
      DebugPrintf("NEXT : page=%d\n", page_);
      BuildPage();
      break;
    case kActionReturn:
      pageView_.ChooseTitleMenu();
      pageView_.Successor().Start();
      break;
    default:
      break;
  }
  // Dropped after one pass, so a click turns one page only.
  action_ = kNone;
  return true;
}

bool SceneWallpaperMenu::Init() {
  // No thumbnails are built until the fade-in reports that it is done.
  if (!pageView_.FadeIn()) return false;
  BuildPage();
  return true;
}

bool SceneWallpaperMenu::Shutdown() { return pageView_.FadeOut(); }
