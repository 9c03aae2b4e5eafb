/*
 * Turns clicks on faces and buttons into a chosen opponent, a command or a match start.
 * OnMouseAction feeds guiManager, HandleMouseClicked sorts the button ids and records the outcome,
 * and the next Exec carries it out. Select and setFace load pictures into the slots of two lanes,
 * standing pictures and name plates, which Exec then moves by elapsed ticks until they rest in the
 * current slot or leave the screen. Much of the look is painted straight into fade_.background, so
 * the order of painting matters and each later change needs InvalidateBackground.
 */
#include "menus/SceneKoikoiSelect.h"

#include <cstdio>

#include "koikoi/rules/KoikoiOpponents.h"
#include "koikoi/view/AnimationSprite.h"
#include "koikoi/view/SceneKoikoi.h"
#include "menus/SceneKoikoiConfig.h"
#include "menus/SceneMainMenu.h"
#include "platform/DebugOutput.h"
#include "platform/FrameSize.h"
#include "runtime/archive/ArchiveId.h"
#include "runtime/base/Clocks.h"
#include "runtime/display/LayerList.h"
#include "runtime/scene/SceneDriver.h"
#include "runtime/sound/CVorbisPlayerManager.h"
#include "runtime/stores/VariableStore.h"

namespace {

constexpr const char* kMusic = "BGM_01.ogg";
constexpr const char* kGuidePictures[2] = {"kksGuide1.png", "kksGuide2.png"};
constexpr int kFirstPose = 0;
constexpr int kSecondPose = 1;
// Slide speeds in pixels per pass when a slide starts.
constexpr double kStandingSpeed = 2.0;
constexpr double kNameSpeed = 1.0;

using Horizontal = AnimationSprite::Horizontal;
using Vertical = AnimationSprite::Vertical;
// Both standing poses are placed at the screen's bottom right corner. Anchored left-bottom, a
// picture starts just outside the right edge; anchored right-bottom, it stands inside it.
constexpr uint32_t kLeftBottom = AnimationSprite::Anchor(Horizontal::kLeft, Vertical::kBottom);
constexpr uint32_t kLeftTop = AnimationSprite::Anchor(Horizontal::kLeft, Vertical::kTop);
constexpr uint32_t kRightBottom = AnimationSprite::Anchor(Horizontal::kRight, Vertical::kBottom);

constexpr int Opponent(int face) { return face + 1; }

// Stand-ins for the selection's pictures when they cannot be loaded, as the
// title menu has: opaque blocks, so that the screen shows where to click.
constexpr COLORREF kMissingBackground = RGB(24, 40, 56);
constexpr COLORREF kMissingChoosable = RGB(210, 170, 60);
constexpr COLORREF kMissingLocked = RGB(80, 80, 80);
constexpr COLORREF kMissingButton = RGB(70, 130, 210);

// A picture of the "sys" archive, or an opaque block of the size and colour
// given when it cannot be loaded (or is no 32-bit colour picture).
void LoadOrBlock(CImage& image, const char* name, bool keepAlpha, int32_t width, int32_t height, COLORREF colour) {
  if (image.Load(ArchiveId::kSystem, name, keepAlpha) && image.BitsPerPixel() == 32) return;
  DebugPrintf("SceneKoikoiSelect : %s cannot be loaded.\n", name);
  image.Create(width, height, 32);
  const RECT all{0, 0, width, height};
  image.FillRect(&all, colour, 255);
}

int32_t Width(const RECT& r) { return r.right - r.left; }
int32_t Height(const RECT& r) { return r.bottom - r.top; }

// The square serves both as the place on screen and as the source area in the full-frame face
// sheets. The face is not checked: it must be 0 to kFaceCount - 1.
RECT FaceRect(int face) {
  const Point at = SceneKoikoiSelect::kFacePoints[face];
  return RECT{at.x, at.y, at.x + SceneKoikoiSelect::kFaceSize, at.y + SceneKoikoiSelect::kFaceSize};
}

// A sprite that did not load is no sprite.
std::unique_ptr<AnimationSprite> MakeSprite(ArchiveId archive, const std::string& picture, int x, int y, int priority,
                                            uint32_t anchor) {
  // An empty name and a failed load both give null, so callers and slides only have to test the
  // slot.
  if (picture.empty()) return nullptr;
  auto sprite = std::make_unique<AnimationSprite>(archive, picture, x, y, priority, anchor);
  if (!sprite->IsLoaded()) return nullptr;
  return sprite;
}

}  // namespace

SceneKoikoiSelect::SceneKoikoiSelect() {
  if (vorbisPlayerManager != nullptr) vorbisPlayerManager->FadeoutAll();
  // The background has to come first: the guide is painted into it, and MakeFaces cuts the face
  // pictures out of it.
  LoadOrBlock(fade_.background, "kksBase.png", false, kFrameWidth, kFrameHeight, kMissingBackground);
  LoadOrBlock(configLook_, "kksConfigOver.png", false, Width(kConfigRect), Height(kConfigRect), kMissingButton);
  LoadOrBlock(returnLook_, "kksReturnOver.png", false, Width(kReturnRect), Height(kReturnRect), kMissingButton);
  LoadOrBlock(startLook_, "kksStart.png", false, Width(kStartRect), Height(kStartRect), kMissingButton);
  // A missing guide shows none: the loader's blank picture would cut a hole
  // into the background it is copied into.
  for (int i = 0; i < 2; ++i)
    if (!guides_[i].Load(ArchiveId::kSystem, kGuidePictures[i], false)) guides_[i].Release();
  charMask_.Load(ArchiveId::kSystem, "kksCharMask.png", true);
  LoadOrBlock(selectFace_, "kksSelectFace.png", true, kFrameWidth, kFrameHeight, kMissingChoosable);

  fade_.AddButton(guiManager, configButton_, configLook_, "Config", kConfigRect);
  fade_.AddButton(guiManager, startButton_, startLook_, "Start", kStartRect);
  startButton_.SetEnabled(false);
  ShowGuide(1);
  MakeFaces();

  fade_.AddLayers();
  guiManager.SetListener(this);
  fade_.AddButton(guiManager, returnButton_, returnLook_, "Return", kReturnRect);
  guiManager.SetLayerList(layerList);
  guiManager.Draw();
  SetClock(scrollClock, 3);
}

// Each face picture is the background under the face with the choosable look blended over it, so
// it can replace that area as a whole. Faces already won are painted into the background as well;
// the others keep a disabled button.
void SceneKoikoiSelect::MakeFaces() {
  for (int i = 0; i < kFaceCount; ++i) {
    const RECT square = FaceRect(i);
    CImage& picture = facePictures_[i];
    picture.Create(kFaceSize, kFaceSize, 32);
    picture.Clear();
    // This copy must be taken before the face is painted into the background below, or the
    // choosable look would be blended over itself.
    picture.Blt(&fade_.background, &square, 0, 0);
    const POINT origin{0, 0};
    picture.AlphaBlt(&selectFace_, &square, &origin);
    char id[8];
    // Gives "S00", "S01" and so on, the form FaceOfId reads back; the two must change together.
    std::snprintf(id, sizeof id, "S%02d", i);
    fade_.AddButton(guiManager, faceButtons_[i], picture, id, square);
    const POINT at{square.left, square.top};
    if (IsWon(i)) {
      fade_.background.AlphaBlt(&picture, nullptr, &at);
    } else {
      faceButtons_[i].SetEnabled(false);
    }
  }
  faceButtonsAdded_ = true;
  // The faces that cannot be chosen yet, then the frame over every face.
  CImage locked;
  LoadOrBlock(locked, "kksSelectFace-.png", true, kFrameWidth, kFrameHeight, kMissingLocked);
  for (int i = 0; i < kFaceCount; ++i) {
    const RECT square = FaceRect(i);
    const POINT at{square.left, square.top};
    // The locked sheet covers the full frame and only the face's square is cut from it, while
    // charMask_ is drawn whole at each face's corner. The frame goes last, to lie over either
    // look.
    if (!IsWon(i)) fade_.background.AlphaBlt(&locked, &square, &at);
    fade_.background.AlphaBltAt(&charMask_, &at);
  }
}

SceneKoikoiSelect::~SceneKoikoiSelect() {
  const POINT origin{0, 0};
  fade_.background.AlphaBltAt(&fade_.highlight, &origin);
  // guiManager outlives the buttons, which are members of this scene, so it has to let go of the
  // listener and of each button before they are destroyed.
  guiManager.SetListener(nullptr);
  for (GUIComponent* button : {&configButton_, &returnButton_, &startButton_}) guiManager.Remove(button);
  for (GUIComponent& face : faceButtons_) guiManager.Remove(&face);
  for (auto& sprite : standing_) sprite.reset();
  for (auto& sprite : names_) sprite.reset();
}

// --- the tables -------------------------------------------------------------------

bool SceneKoikoiSelect::IsWon(int face) {
  // Only the flag's existence counts, not its value. An opponent without a flag name, or a missing
  // variable store, counts as not won.
  const std::string flag = koikoi_opponents::WinFlag(Opponent(face));
  return face >= 0 && face < kFaceCount && !flag.empty() && systemVariables != nullptr &&
         systemVariables->Exists(flag);
}

std::string SceneKoikoiSelect::GetStandingPicture(int opponent, int pose) {
  return koikoi_opponents::StandingPicture(opponent, pose);
}

int SceneKoikoiSelect::FaceOfId(const std::string& id) {
  // "Start" begins with the same letter: only "S" and two digits is a face.
  if (id.size() != 3 || id[0] != 'S') return -1;
  if (id[1] < '0' || id[1] > '9' || id[2] < '0' || id[2] > '9') return -1;
  // "S07" gives 7; "S42" passes the digit tests but gives 42, beyond the last face, and so -1.
  const int face = (id[1] - '0') * 10 + (id[2] - '0');
  return face < kFaceCount ? face : -1;
}

// --- input ---------------------------------------------------------------------------

void SceneKoikoiSelect::OnMouseAction(int x, int y, int button, bool moved) {
  // Once the way out is chosen the selection only fades: no button acts.
  if (Leaving()) return;
  guiManager.OnMouseAction(x, y, button != 0);
  if (moved) return;
  // The second press of a double click on Start completes the click that
  // pressed it: it does not cut the greeting it started.
  const bool startsDoubleClick = button == 2 && startJustPressed_;
  // A release comes with button 0: it leaves startJustPressed_ alone and adds nothing to clicks_.
  // Pressing Start on a release therefore leaves the flag for the next press: a 2 is the rest of a
  // double click and is not counted, while a 1 counts and cuts the greeting.
  if (button != 0) startJustPressed_ = false;
  if (!startsDoubleClick) clicks_ += button;
}

bool SceneKoikoiSelect::OnRButtonClicked() {
  successor_.ChooseScene<SceneMainMenu>();
  rightClicked_ = true;
  return true;
}

// A pressed Start is deliberately absent here: presses during the greeting must still get through
// OnMouseAction to be counted in clicks_.
bool SceneKoikoiSelect::Leaving() const { return command_ != Command::kNone || rightClicked_ || shutdownStarted_; }

void SceneKoikoiSelect::HandleMouseClicked(const std::string& id) {
  DebugPrintf("SceneKoikoiSelect::HandleMouseClicked( string& in_id ) is called. id=%s\n", id.c_str());
  if (Leaving()) return;
  bool start = id == "Start";
  // Commands are only noted here; Exec changes the scene.
  if (id == "Config") command_ = Command::kConfig;
  if (id == "Return") command_ = Command::kReturn;
  const int face = FaceOfId(id);
  if (face >= 0) {
    DebugPrintf("select %d\n", face);
    // Select comes before the double-click test because PressStart needs chosenFace_ to be set.
    Select(face);
    // A first click on a face sets the clock to 0; a second on the same face at tick 30 is below
    // 50 and starts the match, while at tick 50 it counts as a new first click. Another face also
    // starts the measure again.
    if (face != lastClickedFace_ || koikoiIdleClock.load() >= kDoubleClickTicks) {
      lastClickedFace_ = face;
      SetClock(koikoiIdleClock, 0);
    } else {
      DebugPrintf("double click %d\n", face);
      lastClickedFace_ = -1;
      start = true;
    }
  }
  if (start && !startPressed_) {
    PressStart();
    // Pressed by the first click of a double click on Start, or by the
    // second click on a face, whose release this is.
    startJustPressed_ = id == "Start";
  }
  // Presses made up to now belong to choosing, so they must not cut the greeting that may just
  // have started.
  clicks_ = 0;
}

void SceneKoikoiSelect::PressStart() {
  if (chosenFace_ < 0) return;
  DebugPrintf("Start %d\n", chosenFace_);
  const int opponent = Opponent(chosenFace_);
  // Emptying all three slots also ends any slide under way. The new pictures go straight into the
  // current slot at their resting places, where SlidePasses does not move them.
  for (auto& sprite : standing_) sprite.reset();
  StandingSlot(Slot::kCurrent) = MakeSprite(ArchiveId::kStanding, GetStandingPicture(opponent, kSecondPose),
                                            kFrameWidth, kFrameHeight, kStandingPriority, kRightBottom);
  if (AnimationSprite* greeter = StandingSlot(Slot::kCurrent).get())
    greeter->PlayVoice(koikoi_opponents::GreetingVoice(opponent));
  for (auto& sprite : names_) sprite.reset();
  NameSlot(Slot::kCurrent) = MakeSprite(ArchiveId::kSystem, koikoi_opponents::NamePlate(opponent),
                                        kNameLeft, kNameTop, kNamePriority, kLeftTop);
  startRequested_ = true;
  startPressed_ = true;
  // The three buttons stay in guiManager but are disabled; the faces are taken out altogether, so
  // chosenFace_ can no longer change before the match starts.
  for (GUIComponent* button : {&configButton_, &returnButton_, &startButton_}) button->SetEnabled(false);
  for (GUIComponent& faceButton : faceButtons_) guiManager.Remove(&faceButton);
  faceButtonsAdded_ = false;
  guiManager.Draw();
  const POINT at{kStartRect.left, kStartRect.top};
  // Painted into the background, the pressed look of Start stays visible without its button and
  // fades out with the rest.
  fade_.background.AlphaBltAt(&startLook_, &at);
  InvalidateBackground(kStartRect);
}

// --- choosing ----------------------------------------------------------------------------

void SceneKoikoiSelect::ShowGuide(int guide) {
  const int i = guide == 2 ? 1 : 0;
  // Start is switched before the picture test, so a missing guide picture does not affect the
  // button. Values other than 2 act as 1.
  startButton_.SetEnabled(guide == 2);
  if (!guides_[i].IsValid()) return;
  fade_.background.Blt(&guides_[i], nullptr, kGuidePoint.x, kGuidePoint.y);
  InvalidateBackground(RECT{kGuidePoint.x, kGuidePoint.y, kGuidePoint.x + guides_[i].Width(),
                            kGuidePoint.y + guides_[i].Height()});
}

void SceneKoikoiSelect::Select(int face) {
  // The second click of a double click ends here, so it does not restart the slide.
  if (face == chosenFace_) return;
  if (chosenFace_ >= 0) {
    // Without a normal image of its own, the former face shows the look painted into the
    // background again.
    faceButtons_[chosenFace_].SetNormalImage(nullptr);
    chosenFace_ = -1;
    // The first guide returns only when nothing is chosen in exchange; a change of face goes
    // straight to the second.
    if (face < 0) ShowGuide(1);
  }
  if (face >= 0 && face < kFaceCount) {
    ShowGuide(2);
    // The chosen face stays lit.
    faceButtons_[face].SetNormalImage(&facePictures_[face]);
    chosenFace_ = face;
    setFace(face);
  }
  guiManager.Draw();
}

bool SceneKoikoiSelect::setFace(int face) {
  DebugPrintf("SceneKoikoiSelect::setFace( %d ) is called.\n", face);
  // Each slide multiplies its speed as it runs, so a new one has to begin from the starting
  // speeds.
  standingInSpeed_ = kStandingSpeed;
  standingOutSpeed_ = kStandingSpeed;
  nameInSpeed_ = kNameSpeed;
  nameOutSpeed_ = kNameSpeed;
  slideTick_ = scrollClock.load();
  const int opponent = Opponent(face);
  // What slides in now turns back out; what stood goes out too.
  for (auto* slots : {&standing_, &names_}) {
    auto& current = (*slots)[static_cast<size_t>(Slot::kCurrent)];
    auto& incoming = (*slots)[static_cast<size_t>(Slot::kIncoming)];
    auto& outgoing = (*slots)[static_cast<size_t>(Slot::kOutgoing)];
    // Say A stands and B is chosen: A goes out and B comes in. If C is chosen before B arrives, A
    // vanishes at once, B turns back from where it is and C comes in.
    outgoing.reset();
    if (incoming) {
      current.reset();
      outgoing = std::move(incoming);
    } else {
      outgoing = std::move(current);
    }
  }
  StandingSlot(Slot::kIncoming) = MakeSprite(ArchiveId::kStanding, GetStandingPicture(opponent, kFirstPose),
                                             kFrameWidth, kFrameHeight, kStandingPriority, kLeftBottom);
  // The slots have been shifted by now, so the former pictures still slide out when the new one is
  // missing; the name plate is then not tried.
  if (!StandingSlot(Slot::kIncoming)) return false;
  NameSlot(Slot::kIncoming) = MakeSprite(ArchiveId::kSystem, koikoi_opponents::NamePlate(opponent),
                                         kNameLeft, kFrameHeight, kNamePriority, kLeftTop);
  if (!NameSlot(Slot::kIncoming)) return false;
  // Taken again after loading, so that the time spent on the files does not make the first slide
  // step jump by several passes.
  slideTick_ = scrollClock.load();
  return true;
}

// --- the slides ----------------------------------------------------------------------------

void SceneKoikoiSelect::SlidePass() {
  SlideLanePass(standing_, SlideAxis::kX, kFrameWidth, standingInSpeed_, standingOutSpeed_);
  SlideLanePass(names_, SlideAxis::kY, kFrameHeight, nameInSpeed_, nameOutSpeed_);
}

void SceneKoikoiSelect::SlideLanePass(std::array<std::unique_ptr<AnimationSprite>, 3>& slots, SlideAxis axis,
                                      int frameEnd, double& inSpeed, double& outSpeed) {
  const bool horizontal = axis == SlideAxis::kX;
  auto along = [horizontal](const AnimationSprite& s) { return horizontal ? s.GetX() : s.GetY(); };
  auto place = [horizontal](AnimationSprite& s, int at) {
    if (horizontal) {
      s.SetPosition(at, s.GetY());
    } else {
      s.SetPosition(s.GetX(), at);
    }
  };
  if (auto& in = slots[static_cast<size_t>(Slot::kIncoming)]) {
    // An incoming picture comes to rest against the far edge of the screen.
    const int rest = frameEnd - (horizontal ? in->GetWidth() : in->GetHeight());
    // Only the step is cut to whole pixels; the speed keeps its fraction. From 2.0 the steps are
    // 2, 3, 4, 6, 10 pixels; from 1.0 they are 1, 1, 2, 3.
    const int at = along(*in) - static_cast<int>(inSpeed);
    // A step that would overshoot is held at the resting place. The move empties the incoming
    // slot, which ends this slide.
    if (at <= rest) {
      place(*in, rest);
      slots[static_cast<size_t>(Slot::kCurrent)] = std::move(in);
    } else {
      place(*in, at);
      inSpeed *= kSlideAcceleration;
    }
  }
  if (auto& out = slots[static_cast<size_t>(Slot::kOutgoing)]) {
    const int at = along(*out) + static_cast<int>(outSpeed);
    // The position is the left or top edge, so at frameEnd the picture is wholly off the screen
    // and can be freed.
    if (at >= frameEnd) {
      out.reset();
    } else {
      place(*out, at);
      outSpeed *= kSlideAcceleration;
    }
  }
}

void SceneKoikoiSelect::SlidePasses() {
  const uint32_t now = scrollClock.load();
  // The clock is reset by the fades; a slide tick ahead of it starts again.
  if (now < slideTick_) slideTick_ = now;
  uint32_t ticks = now - slideTick_;
  if (ticks < kSlidePassTicks) return;
  auto anyMoving = [this] {
    return StandingSlot(Slot::kIncoming) || StandingSlot(Slot::kOutgoing) || NameSlot(Slot::kIncoming) ||
           NameSlot(Slot::kOutgoing);
  };
  // Late calls catch up: with slideTick_ 10 and the clock at 18, two passes run, and the 2 ticks
  // left over put slideTick_ at 16. While nothing moves the ticks just add up, and setFace
  // discards them.
  while (ticks >= kSlidePassTicks && anyMoving()) {
    SlidePass();
    ticks -= kSlidePassTicks;
  }
  slideTick_ = now - ticks;
}

void SceneKoikoiSelect::UpdateSprites() {
  // Name plates get no update; they are only moved by the slides.
  for (auto& sprite : standing_)
    if (sprite) sprite->Update();
}

// --- the scene ----------------------------------------------------------------------------

bool SceneKoikoiSelect::Exec() {
  successor_.Start();
  SlidePasses();
  UpdateSprites();
  // The greeting is dealt with before any command; the buttons that set commands are disabled once
  // Start is pressed.
  if (startRequested_) return StartMatchWhenGreeted();
  if (command_ == Command::kConfig) {
    successor_.StartScene<SceneKoikoiConfig>();
    return false;
  }
  if (command_ == Command::kReturn) {
    successor_.StartScene<SceneMainMenu>();
    return false;
  }
  return true;
}

bool SceneKoikoiSelect::StartMatchWhenGreeted() {
  // A second pose that did not load greets no one: the match starts at once.
  AnimationSprite* greeter = StandingSlot(Slot::kCurrent).get();
  if (greeter != nullptr && greeter->IsPlaying()) {
    // A press stops the voice but does not start the match in this pass; the next Exec finds the
    // greeter silent and goes on. clicks_ is cleared so that a press is used once.
    if (clicks_ > 0) greeter->Stop();
    clicks_ = 0;
    return true;
  }
  // chosenFace_ is valid here: PressStart requests nothing without a face.
  successor_.StartScene<SceneKoikoi>(Opponent(chosenFace_));
  // Cleared so that later passes do not start the match a second time.
  startRequested_ = false;
  return false;
}

bool SceneKoikoiSelect::Init() { return fade_.FadeInStep(kMusic); }

bool SceneKoikoiSelect::Shutdown() {
  // Runs in the first pass of the fade only. Setting the flag also makes Leaving true, which shuts
  // out further input.
  if (!shutdownStarted_) {
    shutdownStarted_ = true;
    // What stands is frozen into the picture that fades out.
    StandingSlot(Slot::kIncoming).reset();
    StandingSlot(Slot::kOutgoing).reset();
    NameSlot(Slot::kIncoming).reset();
    NameSlot(Slot::kOutgoing).reset();
    for (auto* slot : {&StandingSlot(Slot::kCurrent), &NameSlot(Slot::kCurrent)}) {
      // The standing picture is drawn before the name plate, the order their priorities give on
      // screen. Pictures still sliding were dropped above and do not appear in the fade.
      if (*slot) (*slot)->DrawTo(&fade_.background, true);
      slot->reset();
    }
    InvalidateBackground(RECT{0, 0, kFrameWidth, kFrameHeight});
  }
  return fade_.FadeOutStep();
}

void SceneKoikoiSelect::InvalidateBackground(const RECT& area) {
  // Find returns Count for a layer that is not in the list. The constructor paints the first guide
  // before it calls AddLayers, and at that point there is nothing to redraw.
  if (layerList == nullptr || layerList->Find(&fade_.backgroundLayer) == layerList->Count()) return;
  layerList->Invalidate(&fade_.backgroundLayer, &area);
}
