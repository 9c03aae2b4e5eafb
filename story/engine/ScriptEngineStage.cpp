// The engine's picture operations: building a stage on the back page, its
// transition and the commit that brings it to the front, the gradients and
// filter the next stage is built with, the transition's rule picture, the
// font, and hiding the story while a card game covers it.
#include <utility>

#include "platform/DebugOutput.h"
#include "runtime/base/Clocks.h"
#include "runtime/display/DirtyRectList.h"
#include "runtime/display/InitGraphics.h"
#include "runtime/display/LayerList.h"
#include "runtime/display/ScreenPages.h"
#include "runtime/scene/Scene.h"
#include "runtime/scene/SceneDriver.h"
#include "runtime/text/CTextDrawer.h"
#include "story/engine/ScriptEngine.h"
#include "story/message/MessagePanel.h"
#include "story/stage/CTransition2.h"
#include "story/stage/ViewedCGList.h"

namespace {

constexpr ArchiveId kGradientArchive = Stage::kGradientArchive;

int BackIndex() { return screenPages->FrontIndex() ^ 1; }

CImage* ValidOrNull(CImage& picture) { return picture.IsValid() ? &picture : nullptr; }

}  // namespace

bool ScriptEngine::InBacklog() const {
  return state_ == SEST_BACKLOG_ENTER || state_ == SEST_BACKLOG || state_ == SEST_BACKLOG_EXIT;
}

void ScriptEngine::cmdif_SetStage(const std::string& fg, const std::string& bg, int x, int y,
                                  const std::vector<std::string>& stands, const std::vector<int>& positions) {
  if (context_) context_->SetStage(fg, bg, x, y, stands, positions);
  // The old picture shows the scroll on its target, or the unshaken screen.
  EndPictureMotion();
  motion_.PlaceBackground(x, y);
  ApplyStage(IsSkipping());
  SetClock(scrollClock, 0);
}

void ScriptEngine::ApplyStage(bool skipping) {
  if (!context_) return;
  ShowMenuBar(false);
  if (!screenPages || !layerList) {
    DebugPrintf("ScriptEngine::ApplyStage() : the screen pages are not set.\n");
    return;
  }
  const int back = BackIndex();
  nextStage_.reset();
  nextStage_ = std::make_unique<Stage>(screenPages->PageImage(back), layerList, this);
  Stage& stage = *nextStage_;
  stage.SetForegroundLayer(screenPages->SmallLayer(back));
  stage.SetImageCaches(bgCache_.get(), stCache_.get());
  stage.SetOverlayImages(ValidOrNull(overlayBG_), ValidOrNull(overlayST_));
  stage.SetScreenImages(ValidOrNull(screenBG_), ValidOrNull(screenST_));
  const ScriptEngineContext& c = *context_;
  stage.SetHSV(c.bgH, c.bgS, c.bgV, c.stH, c.stS, c.stV);
  stage.SetForeground(c.stageFGFilename);
  stage.SetBackground(c.stageBGFilename, motion_.BackgroundX(), motion_.BackgroundY());
  if (viewedCGList) viewedCGList->Add(c.stageBGFilename);
  const bool pendingBefore = stageRedrawPending_;
  stageRedrawPending_ = skipping;
  for (size_t i = 0; i < c.standFilenames.size(); ++i) {
    if (c.standFilenames[i].empty()) continue;
    const int position = i < c.standPositions.size() ? c.standPositions[i] : 0;
    stage.SetStand(c.standFilenames[i], position, skipping);
  }
  stage.ResetAnimations();

  auto tellScene = [&] {
    if (!InBacklog() && currentScene)
      currentScene->OnStageLoaded(screenPages->SmallImage(back), screenPages->PageImage(back), motion_.BackgroundX(),
                                   motion_.BackgroundY());
  };
  if (skipping) {
    tellScene();
    layerList->Invalidate(screenPages->PageLayer(back), nullptr);
    CommitStage();
    return;
  }
  const int front = screenPages->FrontIndex();
  if (currentStage_) {
    // The old faces stay on the old page as they are now, then leave the
    // list. The new stage's faces are on the list already: they must not
    // land on the old page too.
    stage.SetAnimationLayersShown(false);
    layerList->DrawSpecialLayers(screenPages->SmallImage(front), true);
    layerList->DrawSpecialLayers(screenPages->PageImage(front), false);
    stage.SetAnimationLayersShown(!pagesHidden_);
    currentStage_->Clear();
  }
  tellScene();
  RenderTransitionPictures(false);
  if (!ctr2) {
    CommitStage();
    return;
  }
  ctr2->Start(c.trMethod, c.trParam);
  if (state_ == SEST_BACKLOG || state_ == SEST_BACKLOG_EXIT || pendingBefore) {
    ctr2->Update(true, true);
    CommitStage();
    return;
  }
  SetState(SEST_TRANSITION);
  SetClock(transitionClock, 0);
}

void ScriptEngine::RenderTransitionPictures(bool compose) {
  CImage* from = transitionWorkImages[0];
  CImage* to = transitionWorkImages[1];
  DirtyRectList* dirty = layerList->GetDirtyRectList();
  auto draw = [&](CImage* target, bool special) {
    if (compose)
      layerList->Compose(target, special);
    else
      layerList->DrawLayers(target, special);
  };
  draw(from, false);
  screenPages->Flip();
  // An effect that ends with this change is not part of the new picture,
  // whether the pictures are drawn at the start or composed again later.
  const bool hideEffect = effectEndPending_ && effectLayer;
  const bool effectVisible = effectLayer ? effectLayer->visible : false;
  if (hideEffect) effectLayer->visible = false;
  draw(to, true);
  if (hideEffect) effectLayer->visible = effectVisible;
  screenPages->Flip();
  if (dirty) dirty->Reset();
}

void ScriptEngine::CommitStage() {
  if (ctr2 && ctr2->IsActive()) DebugPrintf("ctr2 is still active!!\n");
  if (!nextStage_) return;
  if (effectEndPending_) DeleteScreenEffect();
  currentStage_ = std::move(nextStage_);
  if (pagesHidden_) currentStage_->SetAnimationLayersShown(false);
  if (!screenPages) return;
  screenPages->Flip();
  if (layerList) layerList->Invalidate(screenPages->PageLayer(screenPages->FrontIndex()), nullptr);
}

void ScriptEngine::FinishTransition() {
  if (ctr2 && ctr2->IsActive()) ctr2->Update(true, true);
  CommitStage();
}

// State 14: one step of the transition; a click or skipping ends it in this pass.
void ScriptEngine::StepTransition() {
  if (!requests_.Clicked() && !IsSkipping()) {
    DirtyRectList* dirty = layerList ? layerList->GetDirtyRectList() : nullptr;
    // Something moved on the pages (a blink, an effect): both ends are composed anew.
    if (dirty && screenPages && (dirty->IsFull() || dirty->Count() > 0)) RenderTransitionPictures(true);
    if (ctr2 && ctr2->Update(false, true)) return;
  } else if (ctr2) {
    ctr2->Update(true, true);
    if (ctr2->IsActive()) DebugPrintf("\tstill active\n");
  }
  if (screenPages && layerList) layerList->Invalidate(screenPages->PageLayer(BackIndex()), nullptr);
  requests_.TakeClick();
  CommitStage();
  SetState(SEST_RUN);
}

void ScriptEngine::LoadGradient(CImage& picture, const std::string& name, const char* operation,
                                const char* member, const char* failure, const char* destroy) {
  if (name.empty()) {
    DebugPrintf("ScriptEngine::%s() : %s.Destroy()\n", destroy, member);
    picture.Release();
    return;
  }
  if (picture.IsValid() && picture.GetName() == name) return;
  DebugPrintf("ScriptEngine::%s() : load %s <- %s\n", operation, member, name.c_str());
  if (!picture.Load(kGradientArchive, name, true)) {
    DebugPrintf("ScriptEngine::%s() : %s %s load failed.\n", operation, failure, name.c_str());
    picture.Release();
  }
}

void ScriptEngine::cmdif_SetOverlay(const std::string& bg, const std::string& st) {
  DebugPrintf("ScriptEngine::cmdif_SetOverlay( %s, %s ) is called.\n", bg.c_str(), st.c_str());
  const std::string b = bg == "*" ? std::string() : bg, s = st == "*" ? std::string() : st;
  if (context_) context_->SetOverlay(b, s);
  LoadGradient(overlayBG_, b, "cmdif_SetOverlay", "overlayBG", "BG overlay", "cmdif_SetOverlay");
  LoadGradient(overlayST_, s, "cmdif_SetOverlay", "overlayST", "ST overlay", "cmdif_SetOverlay");
}

void ScriptEngine::cmdif_SetScreen(const std::string& bg, const std::string& st) {
  const std::string b = bg == "*" ? std::string() : bg, s = st == "*" ? std::string() : st;
  if (context_) context_->SetScreen(b, s);
  LoadGradient(screenBG_, b, "cmdif_SetScreen", "screenBG", "BG screen", "cmdif_SetScreen");
  // The released stand picture is logged under the overlay's name, as it always was.
  LoadGradient(screenST_, s, "cmdif_SetScreen", "screenST", "ST screen", "cmdif_SetOverlay");
}

void ScriptEngine::cmdif_SetHSV(int bgH, int bgS, int bgV, int stH, int stS, int stV) {
  if (context_) context_->SetHSV(bgH, bgS, bgV, stH, stS, stV);
}

void ScriptEngine::cmdif_SetFont(int colour, int size, int rubySize) {
  if (context_) context_->SetFont(colour, size, rubySize);
  if (!messagePanel_) return;
  CTextDrawer& drawer = messagePanel_->TextDrawer();
  drawer.SetColor(static_cast<uint32_t>(colour));
  drawer.SetFontSize(size, rubySize);
}

void ScriptEngine::cmdif_SetMask(int method, const std::string& rule, int parameter) {
  if (context_) context_->SetTransition(method, rule, parameter);
  // The transition loads, checks and inverts the rule; a file that fails leaves the old one.
  if (ctr2) ctr2->SetMask(rule);
}

void ScriptEngine::SetPagesVisible(bool show) {
  if (show == !pagesHidden_) return;
  pagesHidden_ = !show;
  // At once: a parked story does not move its bar while the card game covers it.
  ShowMenuBar(show, !show);
  if (screenPages) screenPages->SetVisible(show);
  // The faces and the effect lie above the card game's layers: they go too.
  if (currentStage_) currentStage_->SetAnimationLayersShown(show);
  if (nextStage_) nextStage_->SetAnimationLayersShown(show);
  // The panel is hidden beside the player's own hiding of it, which stays as it was.
  if (messagePanel_)
    for (Layer* layer : {messagePanel_->PanelLayer(), messagePanel_->BoxLayer()})
      if (layer) layer->visible = show;
  if (effectLayer) {
    if (!show) effectLayerWasVisible_ = effectLayer->visible;
    effectLayer->visible = show ? effectLayerWasVisible_ : false;
  }
  if (layerList) {
    layerList->Invalidate(nullptr, nullptr);
    layerList->SetChanged(true);
  }
}
