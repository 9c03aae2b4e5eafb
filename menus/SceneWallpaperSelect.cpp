/*
 * Previews one wallpaper and installs it from the disc, with input and effect kept apart. A click
 * or right click only stores an action; the next Exec takes it up and changes the size, the index
 * or the scene. The index and the size index are the lasting state, and together they name the
 * file Install reads. The preview is painted into the fade's background picture, while the chosen
 * size shows as a look on its button.
 */
#include "menus/SceneWallpaperSelect.h"

#include <algorithm>

#include "menus/SceneWallpaperMenu.h"
#include "menus/SetWallpaper.h"
#include "platform/DebugOutput.h"
#include "platform/Platform.h"
#include "platform/SjisText.h"
#include "runtime/archive/ArchiveId.h"
#include "runtime/base/MessageBox.h"
#include "runtime/base/StringTable.h"
#include "runtime/display/LayerList.h"
#include "runtime/scene/SceneDriver.h"

namespace {

constexpr COLORREF kBlue = 0xFF0000;  // COLORREF keeps blue in the high byte
constexpr int kCount = SceneWallpaperMenu::kCount;

// Stands in for a picture that did not load: an opaque 32-bit box of the size the caller needs, so
// the drawing that follows has something to copy.
void MakeBlue(CImage& picture, int w, int h) {
  picture.Create(w, h, 32);
  picture.FillRect(nullptr, kBlue, 255);
}

}  // namespace

// Rows follow the order of the Button enum, because the code indexes them by it. Each rect is also
// the area cut from the over picture as that button's look.
const SceneWallpaperSelect::ButtonEntry SceneWallpaperSelect::kButtons[kButtonCount] = {
    {"Large", {550, 115, 776, 150}, WallpaperAction::kLarge},
    {"Middle", {550, 160, 776, 195}, WallpaperAction::kMiddle},
    {"Small", {550, 210, 776, 245}, WallpaperAction::kSmall},
    {"Setting", {550, 280, 776, 310}, WallpaperAction::kSetting},
    {"Prev", {570, 330, 626, 370}, WallpaperAction::kPrev},
    {"Next", {695, 330, 756, 370}, WallpaperAction::kNext},
    {"Return", {550, 390, 776, 425}, WallpaperAction::kReturn},
};

const SceneWallpaperSelect::Size SceneWallpaperSelect::kSizes[3] = {
    {kSmall, "1024"}, {kMiddle, "1280"}, {kLarge, "1600"}};

// Both sides must reach a size's full measure, the largest tried first. A 1920x1080 desktop is
// wide enough for 1600 but lower than 1200, so it gets index 1; 1024x768 gets 0.
int SceneWallpaperSelect::SizeForDesktop(int width, int height) {
  if (width >= 1600 && height >= 1200) return 2;
  if (width >= 1280 && height >= 1024) return 1;
  return 0;
}

// Goes through kSizes to the button's action because the buttons run large to small and the size
// indexes small to large: kLarge gives 2, kSmall gives 0.
int SceneWallpaperSelect::SizeOfAction(WallpaperAction action) {
  if (!ChoosesSize(action)) return -1;
  for (int s = 0; s < 3; ++s)
    if (kButtons[kSizes[s].button].action == action) return s;
  return -1;
}

// Out-of-range indexes are clamped, so the table reads stay in bounds. With root "/mnt/disc/" and
// size index 2 the path starts "/mnt/disc/壁紙/1600/".
std::string SceneWallpaperSelect::DiscPath(const std::string& root, int sizeIndex, int index) {
  const std::string inside = std::string("/壁紙/") + kSizes[std::clamp(sizeIndex, 0, 2)].folder + "/" +
                             SceneWallpaperMenu::kNames[std::clamp(index, 0, kCount - 1)];
  std::string base = root;
  while (base.size() > 1 && base.back() == '/') base.pop_back();
  // Only the part inside the disc is converted; root is already a host path and is joined as it
  // is.
  return base + platform::SjisToUtf8(inside);
}

// perPage_ is kept above zero because Exec divides by it. The index is clamped since it goes
// straight into the table of names.
SceneWallpaperSelect::SceneWallpaperSelect(int perPage, int index)
    : perPage_(perPage > 0 ? perPage : SceneWallpaperMenu::kPerPage), index_(std::clamp(index, 0, kCount - 1)) {
  MenuSceneFade::EnterMenu();

  // A missing picture turns the background blue, never the work picture
  // above it, which would hide the whole screen.
  if (!fade_.background.Load(ArchiveId::kSystem, "WallpaperSelect.png", false)) MakeBlue(fade_.background, 800, 600);
  CImage over;
  if (!over.Load(ArchiveId::kSystem, "WallpaperSelectOver.png", false)) MakeBlue(over, 800, 600);

  // The over picture is local to this constructor, so each button's look is copied out of it here.
  for (int i = 0; i < kButtonCount; ++i) buttons_.Look(size_t(i)).Blt(&over, &kButtons[i].rect, 0, 0);
  fade_.AddLayers();
  buttons_.Register(guiManager, this, fade_);
  // The sizes show a look only while chosen.
  for (int i = kLarge; i <= kSmall; ++i) buttons_.Button(size_t(i)).SetImages(nullptr, nullptr, nullptr);
  guiManager.SetLayerList(layerList);
  guiManager.Draw();
  ShowPreview();

  // The desktop's own size: in full screen the display runs in the program's mode.
  if (platform::Platform* p = platform::Current(); p && p->window) {
    const platform::DisplayMetrics m = p->window->GetDisplayMetrics();
    size_ = SizeForDesktop(m.screenWidth, m.screenHeight);
  }
}

// Paints the current picture into the fade's background, so index_ must be set first. The area is
// 476x357; a larger picture is cut to its top left part, not scaled.
void SceneWallpaperSelect::ShowPreview() {
  const RECT& area = kPreviewArea;
  const int w = area.right - area.left, h = area.bottom - area.top;
  CImage preview;
  if (!preview.Load(ArchiveId::kSystem, std::string("_") + SceneWallpaperMenu::kNames[index_], false))
    MakeBlue(preview, w, h);
  // Only the preview's own area changes, whatever the picture's size.
  const RECT source{0, 0, std::min(w, preview.Width()), std::min(h, preview.Height())};
  fade_.background.Blt(&preview, &source, area.left, area.top);
  // The layer's picture was changed in place, so the display list has to be told which area to
  // draw again.
  if (layerList) layerList->Invalidate(&fade_.backgroundLayer, &area);
}

// Goes over all three sizes, so the one lit before goes dark in the same pass. The chosen one gets
// the same look for all its button states and the others get none.
void SceneWallpaperSelect::ShowSizeChoice() {
  for (int s = 0; s < 3; ++s) {
    const int b = kSizes[s].button;
    CImage* look = s == size_ ? &buttons_.Look(size_t(b)) : nullptr;
    buttons_.Button(size_t(b)).SetImages(look, look, look);
    buttons_.Button(size_t(b)).Draw();
  }
}

// Each failure ends in a message and leaves the scene as it was, so the person can insert the disc
// and press Setting again.
void SceneWallpaperSelect::Install() {
  platform::Platform* p = platform::Current();
  const std::optional<std::string> root =
      p && p->volumeFinder ? p->volumeFinder->FindVolumeByLabel(kDiscLabel) : std::nullopt;
  if (!root) {
    ShowMessageBox(IDS_INSERT_WALLPAPER_DISC, MB_ICONINFORMATION);
    return;
  }
  const std::string path = DiscPath(*root, size_, index_);
  DebugPrintf("壁紙設定 %s\n", path.c_str());
  CImage picture;
  if (!picture.LoadFile(path, false)) {
    ShowWallpaperUnreadable(path);
    return;
  }
  ShowWallpaperResult(SetWallpaper(&picture, kWallpaperStyle, kBitmapName));
}

// Only notes the wish for Exec. A later click before that pass replaces an earlier one, and an
// unknown id leaves the noted action alone.
void SceneWallpaperSelect::HandleMouseClicked(const std::string& id) {
  for (const ButtonEntry& b : kButtons)
    if (id == b.id) action_ = b.action;
}

void SceneWallpaperSelect::OnMouseAction(int x, int y, int button, bool moved) {
  (void)moved;
  guiManager.OnMouseAction(x, y, button != 0);
}

// A right click does the same as the Return button.
bool SceneWallpaperSelect::OnRButtonClicked() {
  action_ = WallpaperAction::kReturn;
  return true;
}

// Handled actions are cleared so that they run once, not on every pass.
bool SceneWallpaperSelect::Exec() {
  if (ChoosesSize(action_)) {
    size_ = SizeOfAction(action_);
    ShowSizeChoice();
    action_ = WallpaperAction::kNone;
    return true;
  }
  switch (action_) {
    case WallpaperAction::kSetting:
      Install();
      action_ = WallpaperAction::kNone;
      break;
    case WallpaperAction::kPrev:
      // Adding kCount before the remainder keeps the value from going negative: from index 0 this
      // gives 30 of 31 pictures.
      index_ = (index_ + kCount - 1) % kCount;
      ShowPreview();
      action_ = WallpaperAction::kNone;
      break;
    case WallpaperAction::kNext:
      index_ = (index_ + 1) % kCount;
      ShowPreview();
      action_ = WallpaperAction::kNone;
      break;
    case WallpaperAction::kReturn:
      // Whole division turns the picture's index into its gallery page: with 6 to a page, index 13
      // goes to page 2.
      successor_.StartScene<SceneWallpaperMenu>(index_ / perPage_);
      break;
    default:
      break;
  }
  return true;
}

bool SceneWallpaperSelect::Init() {
  // False while the fade is still running; the starting size lights up only after it has ended.
  if (!fade_.FadeInStep("")) return false;
  ShowSizeChoice();
  return true;
}

bool SceneWallpaperSelect::Shutdown() { return fade_.FadeOutStep(); }
