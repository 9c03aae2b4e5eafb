/*
 * Shows the album one page of thumbnails at a time and lets the player turn pages, open a seen
 * entry or leave. Input handlers for the buttons only record an action, and Exec carries it out,
 * so a page is never rebuilt in the middle of input handling. BuildPage redraws the background,
 * the two paging buttons and the thumbnails from page_ alone. The fades, the thumbnails and the
 * choice of the next scene go through pageView_.
 */
#include "menus/SceneCG.h"

#include <algorithm>
#include <utility>

#include "menus/AlbumTable.h"
#include "menus/SceneCGView.h"
#include "platform/DebugOutput.h"
#include "runtime/archive/ArchiveId.h"
#include "runtime/scene/SceneDriver.h"
#include "runtime/sound/CVorbisPlayerManager.h"
#include "runtime/stores/Parameters.h"
#include "story/stage/ViewedCGList.h"

namespace {

constexpr ArchiveId kSystemArchive = ArchiveId::kSystem;
constexpr ArchiveId kMusicArchive = ArchiveId::kMusic;
constexpr int kMusicFadeInterval = 2;
constexpr int kMusicFadeStep = 1;
// The story shows this variant; the album's entry carries the plain name.
constexpr const char* kVariantSeen = "ev03_018_mugai_a.png";
constexpr const char* kVariantEntry = "ev03_018.png";

}  // namespace

// The rectangles serve twice: as the clickable area on screen and as the source area in the
// picture of button looks.
const SceneCG::ButtonEntry SceneCG::kButtons[kButtonCount] = {
    {"Next", {599, 545, 716, 600}},
    {"Back", {460, 545, 584, 600}},
    {"Exit", {724, 554, 800, 600}},
};

// Row by row, three to a row, with steps of 146 across and 115 down; the 108x81 thumbnails thus
// keep gaps of 38 and 34 pixels.
const POINT SceneCG::kThumbnailPositions[12] = {{40, 68},  {186, 68},  {332, 68},  {40, 183},
                                                {186, 183}, {332, 183}, {40, 298},  {186, 298},
                                                {332, 298}, {40, 413},  {186, 413}, {332, 413}};

SceneCG::SceneCG(int page) {
  // The viewed list is asked for the plain entry name when a thumbnail is made, so a player who
  // has seen only the variant needs the plain name added before any page is built.
  if (viewedCGList && viewedCGList->IsViewed(kVariantSeen)) viewedCGList->Add(kVariantEntry);
  // A negative page means a fresh entry, which starts the music and opens the first page. With a
  // page of 0 or more the music is left as it is.
  if (page < 0) {
    // The album's own music plays at the full setting, unlike the other menus'.
    if (parameters && !parameters->GetMuteBGM() && vorbisPlayerManager)
      vorbisPlayerManager->PlayFadeIn(kMusicArchive, kMusic, 44100, 2, true, parameters->GetVolumeBGM(), nullptr,
                                      kMusicFadeInterval, kMusicFadeStep);
    page = 0;
  }
  DebugPrintf("SceneCG::SceneCG() is called.\n");
  pages_ = album::PageCount();
  // The inner max keeps the upper bound from falling below 0 when there are no pages, as clamp
  // requires ordered bounds.
  page_ = std::clamp(page, 0, std::max(pages_ - 1, 0));

  album_.Load(kSystemArchive, "album.png", false);
  // If the picture is missing, a plain filled 800x600 page takes its place, so the album still
  // works.
  if (!album_.IsValid()) {
    album_.Create(800, 600, 32);
    album_.FillRect(nullptr, 0, 255);
  }
  pageView_.OpenOn(album_);
  // Exit's look is taken once here, because BuildPage draws only Back and Next.
  buttons_.Look(kExit).Blt(&pageView_.Fade().background, &kButtons[kExit].rect, 0, 0);
  pageView_.Show(guiManager, this, buttons_);
}

SceneCG::~SceneCG() { DebugPrintf("SceneCG::~SceneCG() is called.\n"); }

void SceneCG::DrawButton(int i, const CImage& looks, bool enabled) {
  const RECT& r = kButtons[i].rect;
  if (enabled) {
    const POINT at{r.left, r.top};
    pageView_.Fade().background.AlphaBltOpacity(&looks, &r, &at, 255);
    // Copied after the blend, so the look holds the button together with the page behind it. A
    // disabled button is not painted and keeps its old look.
    buttons_.Look(size_t(i)).Blt(&pageView_.Fade().background, &r, 0, 0);
  }
  buttons_.Button(size_t(i)).SetEnabled(enabled);
}

void SceneCG::BuildPage() {
  // The old page is cleared first, since the buttons are blended onto the background and would
  // otherwise land on the previous page's.
  pageView_.Clear(album_);
  CImage looks;
  looks.Load(kSystemArchive, "cgvButtons.png", true);
  DrawButton(kBack, looks, page_ > 0);
  DrawButton(kNext, looks, page_ < pages_ - 1);
  const std::vector<std::string>& names = album::Names();
  const std::vector<size_t>& starts = album::EntryStarts();
  for (int i = 0; i < album::kEntriesPerPage; ++i) {
    const size_t entry = size_t(page_) * album::kEntriesPerPage + size_t(i);
    // The last page may be partly filled: with 154 entries, page 12 starts at entry 144 and stops
    // after ten thumbnails, at i = 10.
    if (entry >= starts.size()) break;
    const POINT& p = kThumbnailPositions[i];
    const RECT rect{p.x, p.y, p.x + CGThumbnail::kWidth, p.y + CGThumbnail::kHeight};
    pageView_.Add(std::make_unique<CGThumbnail>(names[starts[entry]], rect));
  }
  pageView_.Finish();
}

void SceneCG::OnMouseAction(int x, int y, int button, bool moved) {
  (void)moved;
  pageView_.Point(guiManager, x, y, button, [this](size_t i, CGThumbnail& t) {
    if (!t.IsSeen()) return;
    DebugPrintf("%d clicked\n", int(i));
    // The same page-and-position sum as in BuildPage, so the thumbnail index i must follow the
    // order in which the thumbnails were added.
    std::vector<std::string> pictures = album::EntryNames(size_t(page_) * album::kEntriesPerPage + i);
    for (const std::string& name : pictures) DebugPrintf("%s\n", name.c_str());
    pageView_.Successor().ChooseScene<SceneCGView>(page_, std::move(pictures));
  });
}

void SceneCG::HandleMouseClicked(const std::string& id) {
  if (id == "Back") {
    DebugPrintf("Back\n");
    action_ = kActionBack;
  } else if (id == "Next") {
    DebugPrintf("Next\n");
    action_ = kActionNext;
  } else if (id == "Exit") {
    action_ = kActionExit;
  } else {
    DebugPrintf("SceneCG::HandleMouseClicked( %s ) is called.\n", id.c_str());
  }
}

bool SceneCG::OnRButtonClicked() {
  pageView_.ChooseTitleMenu();
  return true;
}

bool SceneCG::Exec() {
  // When Step returns 0 the pass ends here, and a recorded action_ stays pending for a later one.
  if (pageView_.Step() == 0) return true;
  // Leaving: a page built now would undo the fade-out's baked page and
  // restart it, so that repeated clicks kept the menu from going.
  if (nextScene != nullptr) action_ = kNone;
  switch (action_) {
    case kActionBack:
      page_ = std::max(page_ - 1, 0);
      DebugPrintf("BACK : page=%d\n", page_);
      BuildPage();
      break;
    case kActionNext:
      page_ = std::min(page_ + 1, pages_ - 1);
      DebugPrintf("NEXT : page=%d\n", page_);
      BuildPage();
      break;
    case kActionExit:
      pageView_.ChooseTitleMenu();
      // Choosing and starting in the same pass hands the title menu to the driver without waiting
      // for another Exec.
      pageView_.Successor().Start();
      break;
    default:
      break;
  }
  // Cleared after every handled pass, so one click turns one page.
  action_ = kNone;
  return true;
}

bool SceneCG::Init() {
  // The first page is built only once the fade-in has finished, so no thumbnails exist before
  // then.
  if (!pageView_.FadeIn()) return false;
  BuildPage();
  return true;
}

bool SceneCG::Shutdown() { return pageView_.FadeOut(); }
