#include "menus/SceneCG.h"

#include <algorithm>
#include <utility>

#include "menus/AlbumTable.h"
#include "menus/SceneCGView.h"
#include "menus/SceneMainMenu.h"
#include "platform/DebugOutput.h"
#include "runtime/archive/ArchiveId.h"
#include "runtime/display/LayerList.h"
#include "runtime/scene/SceneDriver.h"
#include "runtime/sound/CVorbisPlayerManager.h"
#include "runtime/stores/Parameters.h"
#include "story/stage/ViewedCGList.h"

namespace {

constexpr int kSystemArchive = ArchiveNumber(ArchiveId::kSystem);
constexpr int kMusicArchive = ArchiveNumber(ArchiveId::kMusic);
constexpr int kMusicFadeInterval = 2;
constexpr int kMusicFadeStep = 1;
// The story shows this variant; the album's entry carries the plain name.
constexpr const char* kVariantSeen = "ev03_018_mugai_a.png";
constexpr const char* kVariantEntry = "ev03_018.png";

}  // namespace

const SceneCG::ButtonEntry SceneCG::kButtons[kButtonCount] = {
    {"Next", {599, 545, 716, 600}},
    {"Back", {460, 545, 584, 600}},
    {"Exit", {724, 554, 800, 600}},
};

const POINT SceneCG::kThumbnailPositions[12] = {{40, 68},  {186, 68},  {332, 68},  {40, 183},
                                                {186, 183}, {332, 183}, {40, 298},  {186, 298},
                                                {332, 298}, {40, 413},  {186, 413}, {332, 413}};

SceneCG::SceneCG(int page) {
  if (viewedCGList && viewedCGList->IsViewed(kVariantSeen)) viewedCGList->Add(kVariantEntry);
  if (page < 0) {
    // The album's own music plays at the full setting, unlike the other menus'.
    if (parameters && !parameters->GetMuteBGM() && vorbisPlayerManager)
      vorbisPlayerManager->PlayFadeIn(kMusicArchive, kMusic, 44100, 2, true, parameters->GetVolumeBGM(), nullptr,
                                      kMusicFadeInterval, kMusicFadeStep);
    page = 0;
  }
  DebugPrintf("SceneCG::SceneCG() is called.\n");
  pages_ = album::PageCount();
  page_ = std::clamp(page, 0, std::max(pages_ - 1, 0));

  album_.Load(kSystemArchive, "album.png", false);
  if (!album_.IsValid()) {
    album_.Create(800, 600, 32);
    album_.FillRect(nullptr, 0, 255);
  }
  fade_.background.Create(album_.Width(), album_.Height(), 32);
  fade_.background.Blt(&album_, nullptr, 0, 0);
  buttons_.Look(kExit).Blt(&fade_.background, &kButtons[kExit].rect, 0, 0);

  fade_.AddLayers();
  buttons_.Register(guiManager, this, fade_);
  guiManager.SetLayerList(layerList);
  guiManager.Draw();
}

SceneCG::~SceneCG() {
  DebugPrintf("SceneCG::~SceneCG() is called.\n");
  thumbs_.clear();
}

void SceneCG::DrawButton(int i, const CImage& looks, bool enabled) {
  const RECT& r = kButtons[i].rect;
  if (enabled) {
    const POINT at{r.left, r.top};
    fade_.background.AlphaBltOpacity(&looks, &r, &at, 255);
    buttons_.Look(size_t(i)).Blt(&fade_.background, &r, 0, 0);
  }
  buttons_.Button(size_t(i)).SetEnabled(enabled);
}

void SceneCG::BuildPage() {
  fade_.background.Blt(&album_, nullptr, 0, 0);
  CImage looks;
  looks.Load(kSystemArchive, "cgvButtons.png", true);
  DrawButton(kBack, looks, page_ > 0);
  DrawButton(kNext, looks, page_ < pages_ - 1);
  thumbs_.clear();
  DebugPrintf("thumbs.size() = %d\n", int(thumbs_.size()));
  const std::vector<std::string>& names = album::Names();
  const std::vector<size_t>& starts = album::EntryStarts();
  for (int i = 0; i < album::kEntriesPerPage; ++i) {
    const size_t entry = size_t(page_) * album::kEntriesPerPage + size_t(i);
    if (entry >= starts.size()) break;
    const POINT& p = kThumbnailPositions[i];
    const RECT rect{p.x, p.y, p.x + CGThumbnail::kWidth, p.y + CGThumbnail::kHeight};
    thumbs_.push_back(std::make_unique<CGThumbnail>(names[starts[entry]], rect));
  }
  if (layerList) layerList->Invalidate(&fade_.backgroundLayer, nullptr);
  clock_.Restart();
}

void SceneCG::OnMouseAction(int x, int y, int button, bool moved) {
  (void)moved;
  for (size_t i = 0; i < thumbs_.size(); ++i) {
    CGThumbnail& t = *thumbs_[i];
    const bool inside = t.HitTest(x, y);
    t.SetHighlight(inside);
    if (t.IsSeen() && button != 0 && inside && nextScene == nullptr && !successor_.Pending()) {
      DebugPrintf("%d clicked\n", int(i));
      std::vector<std::string> pictures = album::EntryNames(size_t(page_) * album::kEntriesPerPage + i);
      for (const std::string& name : pictures) DebugPrintf("%s\n", name.c_str());
      successor_.Choose([page = page_, pictures = std::move(pictures)] { return new SceneCGView(page, pictures); });
    }
  }
  guiManager.OnMouseAction(x, y, button != 0);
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
  ChooseTitleMenu();
  return true;
}

void SceneCG::ChooseTitleMenu() {
  successor_.Choose([] {
    Scene* title = new SceneMainMenu();
    if (vorbisPlayerManager) vorbisPlayerManager->FadeoutAll();
    return title;
  });
}

bool SceneCG::Exec() {
  successor_.Start();
  const int ticks = clock_.Advance();
  if (ticks == 0) return true;
  for (auto& t : thumbs_) t->Update(ticks);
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
      ChooseTitleMenu();
      successor_.Start();
      break;
    default:
      break;
  }
  action_ = kNone;
  return true;
}

bool SceneCG::Init() {
  if (!fade_.FadeInStep("")) return false;
  BuildPage();
  return true;
}

bool SceneCG::Shutdown() {
  if (firstShutdownPass_) {
    firstShutdownPass_ = false;
    // The page fades out as it looks now, thumbnails and all.
    for (auto& t : thumbs_) t->StampOnto(fade_.background);
    thumbs_.clear();
    if (layerList) layerList->Invalidate(&fade_.backgroundLayer, nullptr);
  }
  return fade_.FadeOutStep();
}
