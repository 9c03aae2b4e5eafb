// What the album and the wallpaper gallery share: a page picture under a
// page of thumbnails that light under the pointer and fade by the page
// clock, the menu fade in and out (the page fading out as it looks, its
// thumbnails stamped on), the successor a thumbnail or the way back chose,
// started in Exec, and the way back to the title menu with all music fading
// out. The scene keeps its page number, its buttons and what a page holds.
//
// Thumb is a ThumbnailButton with SetHighlight(bool). Main thread only; the
// scene owns the page, the page owns the fade and the thumbnails. The scene
// declares it before its buttons, so that the fade the buttons draw into
// outlives them.
#pragma once
#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

#include "menus/MenuButtons.h"
#include "menus/MenuSceneFade.h"
#include "menus/PageFadeClock.h"
#include "menus/SceneMainMenu.h"
#include "platform/DebugOutput.h"
#include "runtime/display/LayerList.h"
#include "runtime/gui/GUIManager.h"
#include "runtime/scene/NextSceneChoice.h"
#include "runtime/scene/SceneDriver.h"
#include "runtime/sound/CVorbisPlayerManager.h"

template <class Thumb>
class ThumbnailMenuPage {
 public:
  ~ThumbnailMenuPage() { thumbs_.clear(); }

  // The fade's background becomes a copy of picture, at its size.
  void OpenOn(const CImage& picture) {
    fade_.background.Create(picture.Width(), picture.Height(), 32);
    fade_.background.Blt(&picture, nullptr, 0, 0);
  }
  // Puts the fade's layers on the list and the buttons on listener's manager, drawn.
  void Show(GUIManager& manager, GUIListener* listener, MenuButtons& buttons) {
    fade_.AddLayers();
    buttons.Register(manager, listener, fade_);
    manager.SetLayerList(layerList);
    manager.Draw();
  }

  // A new page: the picture under it, then no thumbnails until Add, then Finish.
  void Clear(const CImage& picture) {
    fade_.background.Blt(&picture, nullptr, 0, 0);
    thumbs_.clear();
    DebugPrintf("thumbs.size() = %d\n", int(thumbs_.size()));
  }
  void Add(std::unique_ptr<Thumb> thumb) { thumbs_.push_back(std::move(thumb)); }
  // The page shows and its thumbnails fade from the clock's new start.
  void Finish() {
    if (layerList) layerList->Invalidate(&fade_.backgroundLayer, nullptr);
    clock_.Restart();
  }

  // Lights the thumbnail under the pointer; a press on one, while no
  // successor is chosen, goes to open(index, thumbnail). The buttons follow.
  void Point(GUIManager& manager, int x, int y, int button, const std::function<void(size_t, Thumb&)>& open) {
    for (size_t i = 0; i < thumbs_.size(); ++i) {
      Thumb& t = *thumbs_[i];
      const bool inside = t.HitTest(x, y);
      t.SetHighlight(inside);
      if (button != 0 && inside && nextScene == nullptr && !successor_.Pending()) open(i, t);
    }
    manager.OnMouseAction(x, y, button != 0);
  }

  NextSceneChoice& Successor() { return successor_; }
  // The title menu as the successor; every music fades out as it starts.
  void ChooseTitleMenu() {
    successor_.Choose([] {
      Scene* title = MakeScene<SceneMainMenu>();
      if (vorbisPlayerManager) vorbisPlayerManager->FadeoutAll();
      return title;
    });
  }

  // The start of each Exec: a chosen successor starts, the thumbnails fade
  // by the ticks since the last pass; those ticks, 0 for none (nothing more
  // to do this pass).
  int Step() {
    successor_.Start();
    const int ticks = clock_.Advance();
    if (ticks == 0) return 0;
    for (auto& t : thumbs_) t->Fade(ticks);
    return ticks;
  }

  bool FadeIn() { return fade_.FadeInStep(""); }
  bool FadeOut() {
    if (firstShutdownPass_) {
      firstShutdownPass_ = false;
      // The page fades out as it looks now, thumbnails and all.
      for (auto& t : thumbs_) t->StampOnto(fade_.background);
      thumbs_.clear();
      if (layerList) layerList->Invalidate(&fade_.backgroundLayer, nullptr);
    }
    return fade_.FadeOutStep();
  }

  MenuSceneFade& Fade() { return fade_; }
  const MenuSceneFade& Fade() const { return fade_; }
  const std::vector<std::unique_ptr<Thumb>>& Thumbnails() const { return thumbs_; }

 private:
  MenuSceneFade fade_;  // its background is the page picture
  std::vector<std::unique_ptr<Thumb>> thumbs_;
  NextSceneChoice successor_;
  PageFadeClock clock_;
  bool firstShutdownPass_ = true;
};
