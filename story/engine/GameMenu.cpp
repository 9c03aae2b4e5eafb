/*
 * Runs the bar as a small state machine: hidden, opening, open, closing and hidden again. OnMouse
 * starts the opening and the closing and finds clicks, while Update moves the bar by the time
 * menuBarClock shows, so its size depends on elapsed ticks and not on the number of calls. While
 * the bar moves, its layer shows a stretched copy in work_; once open, it shows the background
 * itself. Init must succeed first, since ready_ guards the mouse, Update and Hide.
 */
#include "story/engine/GameMenu.h"

#include <algorithm>

#include "platform/DebugOutput.h"
#include "runtime/archive/Archives.h"
#include "runtime/base/Clocks.h"
#include "runtime/display/Layer.h"
#include "runtime/display/LayerList.h"
#include "runtime/sound/DirectSoundDevice.h"
#include "runtime/stores/Parameters.h"
#include "runtime/stores/SaveLoadProhibition.h"
#include "story/engine/ScriptEngine.h"

namespace {

struct ButtonPlace {
  const char* picture;
  int32_t dx, dy;  // from the bar's top-left corner
};
// In the order of GameMenu's six buttons.
constexpr ButtonPlace kSkipPlace{"gameMenuSkip.png", 23, 41};
constexpr ButtonPlace kAutoPlace{"gameMenuAuto.png", 23, 41};
// Paired by index with the others array in Init, so both must keep the same order.
constexpr ButtonPlace kOtherPlaces[] = {
    {"gameMenuQSave.png", 100, 22},
    {"gameMenuSystem.png", 112, 97},
    {"gameMenuLoad.png", 72, 127},
    {"gameMenuSave.png", 27, 101},
};

}  // namespace

GameMenu::~GameMenu() { Destroy(); }

// buttons_ holds just one face of the first button. Code that must reach both faces, to hide or
// release them, goes through this list instead.
std::array<GameMenuButton*, 6> GameMenu::AllButtons() {
  return {&skipButton_, &autoButton_, &quickSaveButton_, &settingsButton_, &loadButton_, &saveButton_};
}

// Also null for a valid index before Init has filled the array.
const GameMenuButton* GameMenu::GetButton(int index) const {
  return index >= 0 && index < kButtonCount ? buttons_[static_cast<size_t>(index)] : nullptr;
}

// Destroy also clears allowed_, so a permission given before Init is lost and SetVisible has to be
// called again. Without an engine or a list the sounds are still loaded, but ready_ stays false.
void GameMenu::Init(ScriptEngine* engine, LayerList* layerList) {
  Destroy();
  cursorSound_.SetDevice(soundDevice);
  clickSound_.SetDevice(soundDevice);
  cursorSound_.Load(GetArchive(kArchive), "cursor.wav");
  clickSound_.Load(GetArchive(kArchive), "click.wav");
  if (engine == nullptr || layerList == nullptr) return;
  engine_ = engine;
  layerList_ = layerList;
  for (auto [picture, name] : {std::pair{&back_, "gameMenuBack.png"}, std::pair{&backAuto_, "gameMenuBackAuto.png"}}) {
    if (!picture->Load(kArchive, name, true) || !picture->IsValid()) {
      DebugPrintf("GameMenu::Init() : %s : load failed.\n", name);
      picture->Release();
    }
  }
  // Either face grows in this picture.
  const int32_t w = std::max(back_.Width(), backAuto_.Width()), h = std::max(back_.Height(), backAuto_.Height());
  if (w > 0 && h > 0) work_.Create(w, h, 32);
  // The places are offsets into back_ as it stands at full size: with a width of 150, the skip
  // button's x is 794 - 150 + 23 = 667. The auto face uses the same origin.
  const int32_t bx = kCornerRight - back_.Width(), by = kCornerBottom - back_.Height();
  skipButton_.Init(this, layerList_, kSkipPlace.picture, bx + kSkipPlace.dx, by + kSkipPlace.dy);
  autoButton_.Init(this, layerList_, kAutoPlace.picture, bx + kAutoPlace.dx, by + kAutoPlace.dy);
  GameMenuButton* others[] = {&quickSaveButton_, &settingsButton_, &loadButton_, &saveButton_};
  for (size_t i = 0; i < std::size(others); ++i)
    others[i]->Init(this, layerList_, kOtherPlaces[i].picture, bx + kOtherPlaces[i].dx, by + kOtherPlaces[i].dy);
  buttons_ = {&skipButton_, &quickSaveButton_, &settingsButton_, &loadButton_, &saveButton_};
  currentBack_ = &back_;
  barLayer_ = std::make_unique<Layer>(&work_);
  barLayer_->shown = false;
  barLayer_->blend = true;
  barLayer_->priority = kBarPriority;
  layerList_->Add(barLayer_.get());
  state_ = kHidden;
  ready_ = true;
}

// Can be called repeatedly. The layer leaves the list before it is freed, and goes before the
// pictures it points to.
void GameMenu::Destroy() {
  for (GameMenuButton* button : AllButtons()) button->Release();
  if (barLayer_ && layerList_ != nullptr) layerList_->Remove(barLayer_.get());
  barLayer_.reset();
  back_.Release();
  backAuto_.Release();
  work_.Release();
  cursorSound_.Release();
  clickSound_.Release();
  currentBack_ = nullptr;
  buttons_ = {};
  engine_ = nullptr;
  layerList_ = nullptr;
  ready_ = false;
  allowed_ = false;
  state_ = kHidden;
  lastPressed_ = false;
  pressedIndex_ = -1;
}

// Allowing only records the permission; the bar opens at a later mouse event in the hot corner.
// Forbidding without immediate passes through kCloseRequested, and the made-up mouse event below
// turns that into Close at once, its coordinates playing no part.
void GameMenu::SetVisible(bool allow, bool immediate) {
  allowed_ = allow;
  if (allow || !ready_) return;
  if (immediate) {
    Hide();
  } else if (state_ == kOpen || state_ == kOpening) {
    state_ = kCloseRequested;
    OnMouse(0, 0, false);
  }
}

void GameMenu::Hide() {
  if (!ready_) return;
  state_ = kHidden;
  for (GameMenuButton* button : AllButtons()) {
    button->Reset();
    button->SetVisible(false);
  }
  SetBarShown(false);
}

// OnMouse calls this on events while the bar is hidden, so the bar opens with the permission as it
// was at the event that opened it.
void GameMenu::UpdateSaveLoadButtons() {
  const bool allowed = !IsSaveLoadProhibited();
  for (GameMenuButton* button : {&quickSaveButton_, &loadButton_, &saveButton_}) button->SetEnabled(allowed);
}

bool GameMenu::OnMouse(int32_t x, int32_t y, bool pressed, bool released) {
  if (!ready_) return false;
  const bool hot = kHotCorner.Contains(x, y);
  // Typing completes at once, so that the click wait that follows lets the bar open.
  if (state_ == kHidden && !allowed_ && hot) engine_->OnGameMenuOpenRequest();
  switch (state_) {
    case kHidden:
      UpdateSaveLoadButtons();
      // allowed_ is read again here, so a permission granted during the open request above counts
      // for this same event.
      if (allowed_ && hot) StartOpening();
      return false;
    case kOpen:
      return OnMouseOpen(x, y, pressed, released);
    case kCloseRequested:
      Close();
      return false;
    default:
      return false;
  }
}

// Lights the button under the mouse, then decides between a click, staying open and closing. The
// loop does not stop at the first hit, because the remaining buttons still have to be unlit.
bool GameMenu::OnMouseOpen(int32_t x, int32_t y, bool pressed, bool released) {
  int hit = -1;
  for (int i = 0; i < kButtonCount; ++i) {
    GameMenuButton* button = buttons_[static_cast<size_t>(i)];
    const bool over = hit < 0 && button->HitTest(x, y);
    button->SetHover(over);
    if (over) hit = i;
  }
  const bool handled = hit >= 0;
  if (handled && !buttons_[static_cast<size_t>(hit)]->IsEnabled()) {
    // Swallowed; a release still ends the press.
    if (released) lastPressed_ = false;
    return true;
  }
  int clicked = -1;
  if (pressed) {
    lastPressed_ = handled;
    if (handled) pressedIndex_ = hit;
  } else if (released) {
    // A press on button 1 released over button 3 reports button 1; a release off the buttons
    // reports nothing.
    if (handled && lastPressed_ && pressedIndex_ >= 0) clicked = pressedIndex_;
    lastPressed_ = false;
  }
  // With no button hit, (700, 500) keeps the bar open, while (600, 500) lies left of the area and
  // closes it.
  if (clicked < 0 && kKeepOpenArea.Contains(x, y)) return handled;
  if (clicked >= 0) PlaySound(clickSound_);
  // Closed before the report, which may open an overlay or close the bar itself.
  Close();
  // Uses the local copy, as Close has already set pressedIndex_ to -1.
  if (clicked >= 0) engine_->OnGameMenuClicked(kButtonCommands[static_cast<size_t>(clicked)]);
  return handled;
}

void GameMenu::StartOpening() {
  engine_->ResetPlayMode();
  PlaySound(cursorSound_);
  SetClock(menuBarClock, 0);
  shownWidth_ = shownHeight_ = barAlpha_ = 0;
  lastPressed_ = false;
  pressedIndex_ = -1;
  state_ = kOpening;
}

// Button and background change together. Update calls this while the bar grows, so a changed
// setting still switches the face then, but no longer once it is open.
void GameMenu::ChooseFace() {
  const bool autoFace = parameters != nullptr && parameters->GetPlayMode();
  buttons_[kAutoOrSkip] = autoFace ? &autoButton_ : &skipButton_;
  currentBack_ = autoFace ? &backAuto_ : &back_;
}

void GameMenu::Update() {
  if (!ready_) return;
  const int64_t t = menuBarClock.load();
  switch (state_) {
    case kOpen:
      // The buttons fade one step per Update, not per clock tick.
      for (GameMenuButton* button : buttons_) button->UpdateAlpha();
      return;
    case kOpening: {
      ChooseFace();
      const int32_t w = currentBack_->Width(), h = currentBack_->Height();
      // For a 150 x 200 background, tick 12 gives 120 x 120 and an opacity of 200 * 120 / 150 =
      // 160; tick 20 reaches full size. The product is 64-bit and is limited before it is
      // narrowed.
      shownWidth_ = static_cast<int32_t>(std::min<int64_t>(kGrowSpeed * t, w));
      shownHeight_ = static_cast<int32_t>(std::min<int64_t>(kGrowSpeed * t, h));
      // A missing background has no width to fade by.
      barAlpha_ = w > 0 ? kGrowAlpha * shownWidth_ / w : 0;
      ShowWork(shownWidth_, shownHeight_);
      SetBarAlpha(barAlpha_);
      if (shownWidth_ == w && shownHeight_ == h) FinishOpening();
      return;
    }
    case kClosing: {
      // Shrinks the face it grew with.
      const int32_t w = currentBack_->Width(), h = currentBack_->Height();
      // From 150 x 200, tick 5 gives 50 x 100, tick 8 gives 1 x 40 and tick 10 gives 1 x 1, which
      // hides the bar. The floor of 1 keeps the size valid for ShowWork.
      shownWidth_ = static_cast<int32_t>(std::max<int64_t>(w - kShrinkSpeed * t, 1));
      shownHeight_ = static_cast<int32_t>(std::max<int64_t>(h - kShrinkSpeed * t, 1));
      ShowWork(shownWidth_, shownHeight_);
      if (shownWidth_ == 1 && shownHeight_ == 1) Hide();
      return;
    }
    default:
      return;
  }
}

// Swaps the stretched copy for the background itself. The buttons start transparent and fade in
// through the Update calls that follow.
void GameMenu::FinishOpening() {
  state_ = kOpen;
  const int32_t w = currentBack_->Width(), h = currentBack_->Height();
  if (currentBack_->IsValid()) {
    ShowOnBar(currentBack_, w, h);
    SetBarShown(true);
  } else {
    SetBarShown(false);
  }
  for (GameMenuButton* button : buttons_) {
    button->Reset();
    button->SetVisible(true);
  }
  SetBarAlpha(255);
}

// The buttons vanish at once and only the background shrinks. It starts from full size, even when
// the bar was still growing.
void GameMenu::Close() {
  state_ = kClosing;
  SetClock(menuBarClock, 0);
  ShowWork(currentBack_->Width(), currentBack_->Height());
  for (GameMenuButton* button : AllButtons()) {
    button->SetHover(false);
    button->SetVisible(false);
  }
  barAlpha_ = 255;
  lastPressed_ = false;
  pressedIndex_ = -1;
}

// An empty size hides the bar, as happens when Update runs at tick 0 of an opening, before there
// is anything to stretch.
void GameMenu::ShowWork(int32_t w, int32_t h) {
  if (!work_.IsValid() || !currentBack_->IsValid() || w <= 0 || h <= 0) {
    SetBarShown(false);
    return;
  }
  work_.StretchToSize(currentBack_, w, h);
  ShowOnBar(&work_, w, h);
  SetBarShown(true);
}

// Invalidated before and after the change, so that both the area left and the area newly covered
// are redrawn. A 100 x 80 part lands at (694, 505), which keeps its bottom-right corner at (794,
// 585).
void GameMenu::ShowOnBar(CImage* picture, int32_t w, int32_t h) {
  layerList_->Invalidate(barLayer_.get(), nullptr);
  barLayer_->image = picture;
  barLayer_->position = POINT{kCornerRight - w, kCornerBottom - h};
  barLayer_->sourceRect = RECT{0, 0, w, h};
  layerList_->Invalidate(barLayer_.get(), nullptr);
  layerList_->SetChanged(true);
}

void GameMenu::SetBarShown(bool shown) {
  if (!barLayer_ || barLayer_->shown == shown) return;
  barLayer_->shown = shown;
  layerList_->Invalidate(barLayer_.get(), nullptr);
  layerList_->SetChanged(true);
}

// An unchanged opacity returns early and causes no redraw.
void GameMenu::SetBarAlpha(int32_t alpha) {
  const int32_t clamped = std::clamp(alpha, 0, 255);
  if (!barLayer_ || barLayer_->alpha == clamped) return;
  barLayer_->alpha = clamped;
  layerList_->Invalidate(barLayer_.get(), nullptr);
  layerList_->SetChanged(true);
}

// Without a parameter store the sound plays at volume 100.
void GameMenu::PlaySound(WaveSound& sound) {
  if (parameters != nullptr && parameters->GetMuteSE()) return;
  sound.Play(false, parameters != nullptr ? parameters->GetVolumeSE() : 100);
}
