/*
 * Carries a menu scene through its fade in and fade out, both timed by the shared scroll clock.
 * FadeInStep and FadeOutStep are called repeatedly until they return true, and each uses its first
 * pass to prepare and to reset the clock. They share firstPass_, which a finished fade-in sets
 * again for the fade-out. AddLayers has to come before the fades, since it binds the pictures to
 * the layers whose opacity they change.
 */
#include "menus/MenuSceneFade.h"

#include <algorithm>

#include "platform/DebugOutput.h"
#include "platform/FrameSize.h"
#include "runtime/archive/ArchiveId.h"
#include "runtime/base/Clocks.h"
#include "runtime/display/InitGraphics.h"
#include "runtime/display/LayerList.h"
#include "runtime/gui/GUIComponent.h"
#include "runtime/gui/GUIManager.h"
#include "runtime/gui/GUIRectShape.h"
#include "runtime/scene/StartScriptName.h"
#include "runtime/sound/CVorbisPlayerManager.h"
#include "runtime/stores/Parameters.h"

namespace {
constexpr int kMusicFadeInterval = 2;
constexpr int kMusicFadeInStep = 1;
constexpr int kMusicFadeOutStep = 2;

// Opacity follows directly from the clock: tick 10 gives 40, tick 63 gives 252, and tick 64 would
// give 256 and is capped at 255.
int FadeAmount() {
  // 64-bit product: the clock may have run for a long time before a reset.
  return static_cast<int>(std::min<uint64_t>(uint64_t(MenuSceneFade::kFadeSpeed) * scrollClock.load(), 255));
}
}  // namespace

MenuSceneFade::MenuSceneFade() {
  highlight.Create(kFrameWidth, kFrameHeight, 32);
  highlight.Clear();
}

MenuSceneFade::~MenuSceneFade() {
  if (layerList) {
    layerList->Remove(&highlightLayer);
    layerList->Remove(&backgroundLayer);
  }
}

void MenuSceneFade::EnterMenu() {
  if (vorbisPlayerManager) vorbisPlayerManager->FadeoutAll();
  SetStartScriptName("test.sc");
  if (effectLayer) effectLayer->visible = false;
}

void MenuSceneFade::AddLayers() {
  backgroundLayer.SetUp(&background, {.priority = kBackgroundPriority});
  // The background starts fully transparent, so nothing of it shows before the first fading pass.
  backgroundLayer.alpha = 0;
  highlightLayer.SetUp(&highlight, {.priority = kHighlightPriority});
  if (layerList) {
    layerList->Add(&backgroundLayer);
    layerList->Add(&highlightLayer);
  }
}

void MenuSceneFade::StartMusic(const std::string& entryName) {
  if (!parameters || parameters->GetMuteBGM() || !vorbisPlayerManager) return;
  const int slot = vorbisPlayerManager->PlayFadeIn(ArchiveId::kMusic, entryName, 44100, 2, true,
                                                   parameters->GetVolumeBGM() / 2, nullptr, kMusicFadeInterval,
                                                   kMusicFadeInStep);
  // Any negative result is stored as -1, so later code need only test for a slot of 0 or more.
  musicSlot = slot >= 0 ? slot : -1;
}

void MenuSceneFade::SetBackgroundOpacity(int opacity) {
  backgroundLayer.alpha = std::clamp(opacity, 0, 255);
  if (layerList) layerList->Invalidate(&backgroundLayer, nullptr);
}

bool MenuSceneFade::FadeInStep(const std::string& music) {
  if (firstPass_) {
    firstPass_ = false;
    if (!music.empty()) StartMusic(music);
    // The clock is reset after the music has been started, so time spent starting it does not
    // shorten the fade.
    SetClock(scrollClock, 0);
    return false;
  }
  const int a = FadeAmount();
  SetBackgroundOpacity(a);
  if (a < 255) return false;
  // Without this the fade-out would skip its preparing pass, leaving the lit looks unbaked and the
  // music playing on.
  firstPass_ = true;
  return true;
}

bool MenuSceneFade::FadeOutStep() {
  if (firstPass_) {
    // The lit look stays visible in the picture that fades out.
    POINT origin{0, 0};
    background.AlphaBltAt(&highlight, &origin);
    // Find yields an index below Count only for a layer that is in the list. The highlight layer
    // is hidden because its content is now part of the background; left visible, it would stay at
    // full strength while the background fades.
    if (layerList && layerList->Find(&highlightLayer) < layerList->Count() && highlightLayer.visible) {
      highlightLayer.visible = false;
      layerList->Invalidate(&highlightLayer, nullptr);
      layerList->SetChanged(true);
    }
    SetClock(scrollClock, 0);
    firstPass_ = false;
    if (musicSlot >= 0 && vorbisPlayerManager) {
      if (VorbisStream* player = vorbisPlayerManager->GetPlayer(musicSlot)) player->FadeOut(kMusicFadeInterval, kMusicFadeOutStep, -1);
    }
    return false;
  }
  // The fade-in's curve reversed: tick 10 gives 215, and from tick 64 on the result is 0.
  const int b = 255 - FadeAmount();
  SetBackgroundOpacity(b);
  bool musicDone = musicSlot < 0;
  // The slot is polled on each pass until the manager no longer has a player for it. The
  // background may reach 0 earlier, but the fade-out is not reported as done until the music has
  // ended too.
  if (!musicDone && (!vorbisPlayerManager || !vorbisPlayerManager->GetPlayer(musicSlot))) {
    DebugPrintf("BGM STOPPED (2)\n");
    musicSlot = -1;
    musicDone = true;
  }
  return b <= 0 && musicDone;
}

void MenuSceneFade::AddButton(GUIManager& manager, GUIComponent& button, CImage& look, const char* id,
                              const RECT& rect) {
  button.SetTarget(layerList, &highlightLayer);
  // The first image is left null, and the other two share the one lit look.
  button.SetImages(nullptr, &look, &look);
  button.SetID(id);
  const GUIRectShape shape(rect.left, rect.top, rect.right, rect.bottom);
  button.SetShape(&shape);
  manager.Add(&button);
}
