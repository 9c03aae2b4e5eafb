/*
 * Steps through a list of pictures, cross-fading from one to the next. ShowImage prepares next_ on
 * the hidden page and starts a transition; Init, Exec and Shutdown each advance it one step
 * through StepTransition, which turns next_ into current_ when it ends. While it runs, a press
 * only sets clickPending_, which the following step takes as a skip. Init and Shutdown share
 * firstPass_: Init sets it again on finishing, so that Shutdown starts its own fade on its first
 * pass.
 */
#include "menus/SceneCGView.h"

#include "menus/SceneCG.h"
#include "platform/DebugOutput.h"
#include "platform/FrameSize.h"
#include "platform/Platform.h"
#include "runtime/base/Clocks.h"
#include "runtime/display/DirtyRectList.h"
#include "runtime/display/InitGraphics.h"
#include "runtime/display/LayerList.h"
#include "runtime/display/PicturePlace.h"
#include "runtime/display/ScreenPages.h"
#include "runtime/image/CPNG.h"
#include "runtime/io/DataSource.h"
#include "runtime/scene/SceneDriver.h"
#include "story/stage/CTransition2.h"

namespace {

constexpr int kVkReturn = 13;
constexpr int kVkLeft = 37;
constexpr int kVkUp = 38;
constexpr int kVkRight = 39;
constexpr int kVkDown = 40;
constexpr int kWheelNotch = 120;

// Opening the entry and closing it at once tests presence only: nothing is read or decoded here.
bool BackgroundExists(const std::string& name) {
  DataSource* archive = LookUpArchive(Stage::kBackgroundArchive);
  if (!archive || !archive->OpenEntry(name.c_str())) return false;
  archive->CloseEntry();
  return true;
}

}  // namespace

SceneCGView::SceneCGView(int albumPage, const std::vector<std::string>& names)
    : albumPage_(albumPage), names_(names) {}

SceneCGView::~SceneCGView() {
  next_.reset();
  current_.reset();
}

bool SceneCGView::ShowImage(const std::string& name) {
  if (!BackgroundExists(name)) return false;
  // The new picture starts unscrolled, matching the 0, 0 given to SetBackground. This comes after
  // the existence test, so a missing picture leaves the scroll position alone.
  x_ = y_ = 0;
  next_.reset();
  if (!screenPages || !layerList) {
    DebugPrintf("SceneCGView::ShowImage() : the screen pages are not set.\n");
    return false;
  }
  // The two pages are 0 and 1, so the exclusive or gives the other one.
  const int front = screenPages->FrontIndex(), back = front ^ 1;
  next_ = std::make_unique<Stage>(screenPages->PageImage(back), layerList, nullptr);
  next_->SetBackground(name, 0, 0);
  if (current_) {
    layerList->DrawSpecialLayers(screenPages->SmallImage(front), true);
    layerList->DrawSpecialLayers(screenPages->PageImage(front), false);
    current_->Clear();
  }
  // The two work images take the screen as it is and as it will be. The flips come in a pair and
  // leave the old page in front; the lasting flip is made in StepTransition.
  if (transitionWorkImages[0] && transitionWorkImages[1]) {
    layerList->DrawLayers(transitionWorkImages[0], false);
    screenPages->Flip();
    layerList->DrawLayers(transitionWorkImages[1], true);
    screenPages->Flip();
  }
  if (DirtyRectList* dirty = layerList->GetDirtyRectList()) dirty->Reset();
  if (ctr2) ctr2->Start(kTransitionType, kTransitionSpeed);
  transitionRunning_ = true;
  SetClock(transitionClock, 0);
  return true;
}

bool SceneCGView::StepTransition(bool skip) {
  if (!transitionRunning_) return false;
  // True from Update means the fade goes on. Without ctr2 the transition ends at its first step
  // and the picture simply switches.
  if (ctr2 && ctr2->Update(skip, true)) return true;
  transitionRunning_ = false;
  // The press that completed this fade is used up, so it does not skip the next one.
  clickPending_ = false;
  if (screenPages) {
    screenPages->Flip();
    if (layerList) layerList->Invalidate(screenPages->PageLayer(screenPages->FrontIndex()), nullptr);
  }
  // The former stage is destroyed here, after the flip has taken its page off the screen.
  current_ = std::move(next_);
  return false;
}

void SceneCGView::OnMouseAction(int x, int y, int button, bool moved) {
  (void)x;
  (void)y;
  if (moved || button == 0) return;
  if (transitionRunning_) {
    clickPending_ = true;
    return;
  }
  // With three names, the first shown and the second missing, a press takes index_ from 0 past 1
  // to 2. Running off the end leaves the viewer as a right click does.
  while (true) {
    ++index_;
    if (index_ >= int(names_.size())) {
      OnRButtonClicked();
      return;
    }
    if (ShowImage(names_[size_t(index_)])) return;
  }
}

bool SceneCGView::OnKeyUp(int virtualKey, LPARAM keyData) {
  (void)keyData;
  switch (virtualKey) {
    case kVkReturn: {
      POINT cursor{0, 0};
      if (platform::Platform* p = platform::Current(); p && p->window) cursor = p->window->GetCursorPos();
      OnMouseAction(cursor.x, cursor.y, 1, false);
      break;
    }
    case kVkLeft:
      ScrollTo(-kKeyScroll, 0);
      break;
    case kVkUp:
      ScrollTo(0, -kKeyScroll);
      break;
    case kVkRight:
      ScrollTo(kKeyScroll, 0);
      break;
    case kVkDown:
      ScrollTo(0, kKeyScroll);
      break;
    default:
      break;
  }
  return true;
}

void SceneCGView::OnMouseWheel(int x, int y, int delta) {
  (void)x;
  (void)y;
  if (transitionRunning_) return;
  // Division drops part notches: a delta of 60 does nothing, -240 gives 2 steps, or 100 pixels to
  // the right or down.
  const int steps = -(delta / kWheelNotch);
  if (steps == 0 || !current_) return;
  const int amount = steps * kWheelScroll;
  const CImage* picture = current_->Background();
  if (picture && picture->IsValid() && picture->Width() > kFrameWidth)
    ScrollTo(amount, 0);
  else
    ScrollTo(0, amount);
}

void SceneCGView::ScrollTo(int dx, int dy) {
  if (!current_) return;
  const CImage* picture = current_->Background();
  const int w = picture && picture->IsValid() ? picture->Width() : 0;
  const int h = picture && picture->IsValid() ? picture->Height() : 0;
  // The sum is made in 64 bits, so a large dx cannot overflow before it is limited. Without a
  // valid picture the size passed is 0.
  const int x = WindowOnPicture(int64_t(x_) + dx, w, kFrameWidth);
  const int y = WindowOnPicture(int64_t(y_) + dy, h, kFrameHeight);
  if (x == x_ && y == y_) return;
  x_ = x;
  y_ = y;
  current_->SetBackgroundOffset(x_, y_);
  if (screenPages && layerList) layerList->Invalidate(screenPages->PageLayer(screenPages->FrontIndex()), nullptr);
}

bool SceneCGView::Exec() {
  successor_.Start();
  if (transitionRunning_)
    StepTransition(clickPending_);
  else if (current_)
    current_->UpdateAnimation();
  return true;
}

bool SceneCGView::OnRButtonClicked() {
  successor_.ChooseScene<SceneCG>(albumPage_);
  return true;
}

bool SceneCGView::Init() {
  // Init runs once per pass until it returns true. If the first picture is missing no transition
  // starts, and Init finishes in the same pass.
  if (firstPass_) {
    if (!names_.empty()) ShowImage(names_[0]);
    firstPass_ = false;
  }
  if (StepTransition(clickPending_)) return false;
  firstPass_ = true;
  return true;
}

bool SceneCGView::Shutdown() {
  // The fade to black is an ordinary ShowImage; when it cannot start, StepTransition returns false
  // and Shutdown is done at once.
  if (firstPass_) {
    ShowImage(kBlackPicture);
    firstPass_ = false;
  }
  return !StepTransition(clickPending_);
}
