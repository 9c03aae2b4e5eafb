/*
 * Runs the choice of the dealer as a state machine that takes at most one step per IsFinished
 * call. The mouse handlers only record the chosen card, the pending clicks and the move to kTurn;
 * the drawing follows in a later call. A timed step sets step_ and koikoiWaitCounter together, and
 * the next one runs once the counter is spent or a click clears it. cards_ is indexed by slot
 * until Decide puts the player's card first. Create has to run before a card can turn, because the
 * drawing steps use overlay_ unchecked.
 */
#include "koikoi/view/PanelOyakime.h"

#include "koikoi/rules/KoikoiOpponents.h"
#include "koikoi/view/AnimationSprite.h"
#include "koikoi/view/KoikoiTable.h"
#include "platform/DebugOutput.h"
#include "platform/FrameSize.h"
#include "platform/Platform.h"
#include "runtime/base/Clocks.h"
#include "runtime/base/RandomGenerator.h"
#include "runtime/display/LayerList.h"
#include "runtime/gui/GUIComponent.h"
#include "runtime/gui/GUIRectShape.h"

namespace {

constexpr const char* kPicture = "oyakime.png";
// The index of an id is the slot of its card in cards_, cardRects_ and cardButtons_.
constexpr const char* kButtonIds[2] = {"0", "1"};
// The standing picture's right and bottom edges lie on the screen's.
constexpr uint32_t kSpriteAnchor =
    AnimationSprite::Anchor(AnimationSprite::Horizontal::kRight, AnimationSprite::Vertical::kBottom);
constexpr int kFirstPose = 0;
constexpr int kSecondPose = 1;

// While the opponent speaks the frames come at the voice's pace.
void SleepAFrame() {
  if (platform::Platform* p = platform::Current()) p->Sleep(10);
}

void SetUpLayer(Layer& layer, CImage& image, const POINT& at, int32_t priority, bool shown) {
  layer.SetUp(&image, {.priority = priority, .at = at, .shown = shown, .blend = true});
  layer.alpha = 255;
  if (layerList != nullptr) layerList->Add(&layer);
}

// Raises a zero or negative size to 1, so that a panel or card picture without a size still gives
// a picture that can be created.
void MakeClearPicture(CImage& image, int32_t width, int32_t height) {
  if (image.Create(width > 0 ? width : 1, height > 0 ? height : 1, 32)) image.Clear();
}

}  // namespace

// Months 3 (mine) and 5 give the player; 5 and 3 give the opponent. With equal months, points 10
// against 20 give the opponent, while equal points leave the deal with the player.
PanelOyakime::Dealer PanelOyakime::DecideDealer(const CFuda& mine, const CFuda& other) {
  const int a = mine.GetMonth(), b = other.GetMonth();
  if (b < a || (b == a && other.GetPoint() > mine.GetPoint())) return Dealer::kOpponent;
  return Dealer::kPlayer;
}

PanelOyakime::PanelOyakime(const KoikoiTable& table, int opponent, RandomSource& random, const CFuda& first,
                           const CFuda& second)
    : table_(table), random_(random), cardSize_(table.CardSize()), opponent_(opponent) {
  cards_[0] = first;
  cards_[1] = second;
  for (CFuda& card : cards_) card.shown = 0;
  KoikoiTable::LoadPicture(image_, kPicture, false);
  visible_ = true;
  priority_ = koikoi_priority::kPanels;
  SetUp();
}

// RemoveButtons reaches the manager through overlay_, so it has to run before overlay_ is reset.
PanelOyakime::~PanelOyakime() {
  RemoveButtons();
  overlay_.reset();
  sprite_.reset();
}

void PanelOyakime::Create() {
  const int32_t width = image_.Width(), height = image_.Height();
  overlay_ = std::make_unique<PanelOverlay>(*this);
  CImage& overlay = overlay_->Image();
  MakeClearPicture(buttonImage_, width, height);
  SetUpLayer(buttonLayer_, buttonImage_, layer_.position, priority_ + 2, layer_.shown);
  for (size_t i = 0; i != cards_.size(); ++i) {
    cardRects_[i] = Rectangle::At(kCardPoints[i], {cardSize_.x, cardSize_.y});
    MakeClearPicture(cardPictures_[i], cardSize_.x, cardSize_.y);
    // Each face-down card is drawn twice with one flag changed: this picture is the button's over
    // and pressed image, the next call paints the resting look into the overlay.
    table_.DrawCard(&cardPictures_[i], 0, 0, cards_[i], false, true, true, false);
    table_.DrawCard(&overlay, kCardPoints[i].x, kCardPoints[i].y, cards_[i], false, false, true, false);
    auto button = std::make_unique<GUIComponent>(layerList, &buttonLayer_);
    button->SetID(kButtonIds[i]);
    const Rectangle& r = cardRects_[i];
    const GUIRectShape shape(r.left, r.top, r.right, r.bottom);
    button->SetShape(&shape);
    button->SetImages(nullptr, &cardPictures_[i], &cardPictures_[i]);
    overlay_->AddComponent(*button);
    cardButtons_[i] = std::move(button);
  }
  // Opens the panel to card clicks; OnMouseAction passes nothing to the overlay while this is
  // false.
  buttonsAdded_ = true;
  overlay_->RedrawButtons();
  InvalidateOverlay(Rectangle::At({0, 0}, {width, height}));
  LoadSprite(StandingPicture(kFirstPose));
}

Rectangle PanelOyakime::CardScreenRect(int i) const {
  // cardRects_ moves with the cards, so the answer follows them through the pull-apart.
  const Rectangle& r = cardRects_[i & 1];
  return Rectangle::At({layer_.position.x + r.left, layer_.position.y + r.top}, {r.right - r.left, r.bottom - r.top});
}

std::string PanelOyakime::StandingPicture(int pose) const {
  return koikoi_opponents::StandingPicture(opponent_, pose);
}

std::string PanelOyakime::VoiceOfLine(int line) {
  // Each call takes one number from the generator. The callers ask for the name before they know
  // whether a sprite can speak it, so a missing picture does not change how many numbers are
  // drawn.
  const int variant = random_.Next() % koikoi_opponents::kVariantCount;
  return koikoi_opponents::VoiceName(opponent_, line, variant);
}

// --- input ---------------------------------------------------------------------

void PanelOyakime::HandleMouseClicked(const std::string& id) {
  DebugPrintf("PanelOyakime::HandleMouseClicked( %s ) is called.\n", id.c_str());
  // Until Turn removes the buttons, a click on the other card replaces the choice.
  if (id == kButtonIds[0]) choice_ = Choice::kFirst;
  if (id == kButtonIds[1]) choice_ = Choice::kSecond;
  if (choice_ != Choice::kNone) step_ = Step::kTurn;
}

bool PanelOyakime::OnMouseAction(int32_t x, int32_t y, int32_t button, bool moved) {
  const bool taken = buttonsAdded_ && overlay_ && overlay_->OnMouseAction(x, y, button != 0);
  if (!taken && !moved && button != 0) {
    DebugPrintf("CLICK!\n");
    // Adds the button value itself, so a value of 2 counts as two clicks. Clicks that hit a card
    // are not counted and therefore do not shorten the waits that follow.
    clicks_ += button;
  }
  return true;
}

// --- the sprite ----------------------------------------------------------------

bool PanelOyakime::LoadSprite(const std::string& pictureName) {
  // Create has already loaded the first pose, so the greeting normally finds it here and keeps the
  // same sprite.
  if (sprite_ && sprite_->PictureName() == pictureName) return true;
  if (pictureName.empty()) return false;
  auto sprite =
      std::make_unique<AnimationSprite>(pictureName, kFrameWidth, kFrameHeight, kSpritePriority, kSpriteAnchor);
  // A pose that cannot be loaded leaves the figure standing as it was.
  if (!sprite->IsLoaded()) return false;
  sprite_ = std::move(sprite);
  return true;
}

bool PanelOyakime::PlayVoice(const std::string& voiceName) {
  return sprite_ && sprite_->IsLoaded() && sprite_->PlayVoice(voiceName);
}

bool PanelOyakime::IsVoicePlaying() {
  if (!sprite_ || !sprite_->IsLoaded() || !sprite_->IsPlaying()) return false;
  if (clicks_ <= 0) return true;
  DebugPrintf("SKIP\n");
  // The click is used up here, so the step that goes on after the cut voice no longer sees it.
  clicks_ = 0;
  sprite_->Stop();
  return false;
}

void PanelOyakime::StopVoice() {
  if (sprite_) sprite_->Stop();
}

// --- the ceremony ----------------------------------------------------------------

bool PanelOyakime::IsFinished() {
  if (sprite_) sprite_->Update();
  // A click clears the wait but stays in clicks_ while the step below runs. After Turn's 50 ticks,
  // for example, one click both ends the wait and lets PullApart finish in a single call. Only
  // then is the count dropped.
  if (koikoiWaitCounter.load(std::memory_order_relaxed) > 0) {
    if (clicks_ <= 0) return false;
    DebugPrintf("TIMER SKIP\n");
    SetClock(koikoiWaitCounter, 0);
  }
  StepOnce();
  clicks_ = 0;
  return finished_;
}

void PanelOyakime::StepOnce() {
  switch (step_) {
    case Step::kGreet: {
      const std::string voice = VoiceOfLine(kGreetingLine);
      if (LoadSprite(StandingPicture(kFirstPose))) PlayVoice(voice);
      step_ = Step::kChoose;
      break;
    }
    // Nothing moves on from here by itself; HandleMouseClicked sets kTurn.
    case Step::kChoose:
      break;
    case Step::kTurn:
      Turn();
      break;
    case Step::kPullApart:
      PullApart();
      break;
    case Step::kLabels:
      ShowLabels();
      break;
    case Step::kDecide:
      // Lets the greeting end, or be cut by a click, before Decide starts the announcement on the
      // same sprite.
      if (IsVoicePlaying()) {
        SleepAFrame();
        break;
      }
      Decide();
      break;
    case Step::kAnnounced:
      if (IsVoicePlaying()) {
        SleepAFrame();
        break;
      }
      finished_ = true;
      step_ = Step::kDone;
      SetWait(kFinishedWait);
      break;
    case Step::kDone:
      break;
  }
}

// The buttons go first, so that no later click can change choice_ while the cards are moving.
void PanelOyakime::Turn() {
  RemoveButtons();
  for (size_t i = 0; i != cards_.size(); ++i) {
    cards_[i].shown = 1;
    DrawCardFaceUp(i);
  }
  step_ = Step::kPullApart;
  pullSteps_ = 0;
  SetWait(kTurnWait);
}

// Both old places are erased and marked dirty before the rectangles move; afterwards both cards
// are drawn at the new ones. Without a click one step is made per call. With one, the loop makes
// all remaining steps and draws only the end position. Five steps of 32 move each card 160 pixels:
// from x 240 the player's goes to 80 and the opponent's to 400.
void PanelOyakime::PullApart() {
  if (clicks_ > 0 && sprite_) sprite_->Stop();
  for (const Rectangle& r : cardRects_) {
    table_.ClearCardArea(&overlay_->Image(), r.left, r.top, false);
    InvalidateOverlay(r);
  }
  // The player's card goes left, the opponent's right.
  const int32_t firstDirection = choice_ == Choice::kSecond ? 1 : -1;
  do {
    cardRects_[0].left += firstDirection * kPullApartStep;
    cardRects_[0].right += firstDirection * kPullApartStep;
    cardRects_[1].left -= firstDirection * kPullApartStep;
    cardRects_[1].right -= firstDirection * kPullApartStep;
    if (++pullSteps_ >= kPullApartSteps) {
      step_ = Step::kLabels;
      break;
    }
  } while (clicks_ > 0);
  if (clicks_ > 0 && sprite_) sprite_->Stop();
  for (size_t i = 0; i != cards_.size(); ++i) DrawCardFaceUp(i);
  SetWait(kPullApartWait);
}

// Has to come before Decide, as label point i belongs to the card still lying in slot i.
void PanelOyakime::ShowLabels() {
  const Point size = table_.MonthSize();
  for (size_t i = 0; i != cards_.size(); ++i) {
    table_.DrawMonthLabel(&overlay_->Image(), kLabelPoints[i].x, kLabelPoints[i].y, cards_[i].GetMonth(), true);
    InvalidateOverlay(Rectangle::At(kLabelPoints[i], {size.x, size.y}));
  }
  step_ = Step::kDecide;
  SetWait(kLabelWait);
}

void PanelOyakime::Decide() {
  // Only cards_ is swapped; cardRects_ and choice_ keep the clicked order. Drawing a card by its
  // slot after this would put it in the other one's place.
  if (choice_ == Choice::kSecond) std::swap(cards_[0], cards_[1]);
  const Dealer dealer = DecideDealer(cards_[0], cards_[1]);
  DebugPrintf("親: %d (0:player, 1:npc)\n", static_cast<int>(dealer));
  dealer_ = dealer;
  const bool opponentDeals = dealer == Dealer::kOpponent;
  const std::string voice = VoiceOfLine(opponentDeals ? kOpponentDealsLine : kPlayerDealsLine);
  if (opponentDeals) LoadSprite(StandingPicture(kSecondPose));
  PlayVoice(voice);
  step_ = Step::kAnnounced;
  SetWait(kDecidedWait);
}

void PanelOyakime::SetWait(uint32_t ticks) { SetClock(koikoiWaitCounter, ticks); }

// Called by both Turn and the destructor; the flag makes the second call do nothing, and also
// covers a panel whose Create never ran. The components stay alive in cardButtons_ until the panel
// goes.
void PanelOyakime::RemoveButtons() {
  if (!buttonsAdded_) return;
  buttonsAdded_ = false;
  for (auto& button : cardButtons_) {
    if (!button) continue;
    button->SetEnabled(false);
    if (overlay_) overlay_->RemoveComponent(*button);
  }
  if (layerList != nullptr) layerList->Remove(&buttonLayer_);
}

void PanelOyakime::DrawCardFaceUp(int i) {
  const Rectangle& r = cardRects_[i];
  table_.DrawCard(&overlay_->Image(), r.left, r.top, cards_[i], false, false, false, false);
  InvalidateOverlay(r);
}

void PanelOyakime::InvalidateOverlay(const Rectangle& area) {
  if (overlay_) overlay_->Invalidate(area);
}
