/*
 * Carries one play from choice to pile in steps that the caller must run in order: a hand position
 * is picked, the game is asked what it matches, a field candidate is chosen where several fit, the
 * flight is set up and started, and then the cards are taken. The steps hand data on through
 * members: handPosition and candidate hold the choices, lastResult_ and keptResult_ the match, and
 * moveFrom_, moveTo_ and moveCard_ the flight. Choices are also written into the game object,
 * whose hands, field and piles are the source for what is drawn through the scene services.
 */
#include "koikoi/game/CHanafudaDraw.h"

#include <cstdlib>

#include "koikoi/game/KoikoiLayout.h"
#include "koikoi/game/NpcLines.h"
#include "koikoi/rules/KoikoiLevels.h"
#include "koikoi/rules/KoikoiOpponents.h"
#include "platform/DebugOutput.h"
#include "runtime/base/RandomGenerator.h"

using namespace koikoi_layout;

CHanafudaDraw::CHanafudaDraw() = default;
CHanafudaDraw::~CHanafudaDraw() = default;

// Must run before the other operations, which use game_ and scene_ unchecked. Each seat gets a
// computer decider, the human's too; computers_ owns them and deciders_ only points at them.
void CHanafudaDraw::create(CKoikoi* game, const KoikoiSceneServices& scene) {
  game_ = game;
  scene_ = scene;
  for (int seat = 0; seat < CHanafuda::kPlayerSlots; ++seat) {
    computers_[seat] = std::make_unique<ComputerDecider>(*game, seat);
    deciders_[seat] = computers_[seat].get();
  }
}

// The decider is not owned and must outlive its use here. Call this after create(), which fills
// computers_ and would overwrite an earlier replacement. A seat out of range is ignored.
void CHanafudaDraw::SetDecider(int seat, KoikoiDecider* decider) {
  if (seat < 0 || seat >= CHanafuda::kPlayerSlots) return;
  deciders_[seat] = decider ? decider : computers_[seat].get();
}

KoikoiDecider& CHanafudaDraw::Decider(int seat) { return *deciders_[seat]; }

void CHanafudaDraw::KoikoiWait(int milliseconds, int flag) { scene_.clocks->Wait(milliseconds, flag); }

void CHanafudaDraw::KoikoiVoice(KoikoiSound sound, int flag) { scene_.sounds->PlaySound(sound, flag != 0); }

// A pending click is consumed even when the message turns out to have no line, and the result is 1
// in either case.
int CHanafudaDraw::DisplayNpcMessage(int npc, NpcMessage message, int always) {
  scene_.input->ConsumeClick();
  DebugPrintf("CHanafudaDraw::DisplayNpcMessage( %d, %d, %d ) is called.\n", npc, NpcMessageNumber(message), always);
  const int line = NpcLineOfMessage(message);
  if (line <= 0) return 1;
  // Drawn after the early return, so a message without a line takes no number from the game's
  // generator.
  int variant = game_->Random().Next() % 3;
  scene_.talk->SetNpcFaceForLine(line, variant);
  std::string voice = scene_.talk->BuildVoiceName(line, variant);
  bool started = scene_.talk->PlayNpcVoice(voice);
  scene_.talk->ShowBalloon(koikoi_opponents::BalloonName(voice));
  // With no voice playing there is no playback to end the balloon, so it is put on a timer
  // instead.
  if (!started) scene_.talk->SetBalloonTimed(true);
  return 1;
}

Rectangle CHanafudaDraw::HandRect(int who, int i) const {
  Point at = HandPoint(who, i);
  return Rectangle::At(at, {cardSize_.x, cardSize_.y});
}

// Clears every hand place, not just the occupied ones, because the hand shrinks: when it goes from
// 8 cards to 7, place 7 would otherwise keep its old picture.
void CHanafudaDraw::PlaceHand(int who) {
  if (!scene_.table->PaintsTable()) return;
  for (int i = 0; i < CHanafuda::kHandSlots; ++i) {
    Point at = HandPoint(who, i);
    scene_.table->ClearCardOnTable(at.x, at.y, true);
  }
  for (int i = 0; i < game_->handCount[who]; ++i) {
    Point at = HandPoint(who, i);
    scene_.table->DrawTableCard(who != 0, game_->hand[who][i], at.x, at.y, false, false);
  }
}

// The mask is ignored; the whole hand is redrawn whatever it holds.
void CHanafudaDraw::redrawTefuda(int who, int mask) { PlaceHand(who); }

// A slot below fieldSize can be empty, so PlaceField may walk across gaps and rely on this check
// to skip them.
void CHanafudaDraw::PlaceFieldCard(int slot) {
  if (!scene_.table->PaintsTable()) return;
  if (slot < 0 || slot >= game_->fieldSize || !game_->field[slot].IsCard()) return;
  Point at = FieldPoint(slot);
  scene_.table->DrawTableCard(false, game_->field[slot], at.x, at.y, false, false);
}

void CHanafudaDraw::PlaceField(int fromSlot) {
  if (!scene_.table->PaintsTable()) return;
  for (int slot = fromSlot; slot < game_->fieldSize; ++slot) PlaceFieldCard(slot);
}

void CHanafudaDraw::ClearFieldCard(int slot) {
  if (!scene_.table->PaintsTable()) return;
  Point at = FieldPoint(slot);
  scene_.table->ClearCardOnTable(at.x, at.y, true);
}

int CHanafudaDraw::NameRow(int who) const {
  if (who == 0) return 0;
  const int level = KoikoiLevelOf(who);
  return level > 0 ? level : -1;
}

int CHanafudaDraw::TeyakuRow(int type) {
  switch (type) {
    case cards::kTeshi: return kTeyakuRowTeshi;
    case cards::kKuttsuki: return kTeyakuRowKuttsuki;
    default: return kTeyakuRowNone;
  }
}

bool CHanafudaDraw::OffersKoikoi(int who) const {
  return !game_->IsComputer(who) && who >= 0 && who < CHanafuda::kPlayerSlots && game_->handCount[who] > 0;
}

bool CHanafudaDraw::IsHumanTurn() const { return !game_->IsComputer(game_->current); }

// The derived game's own set-up runs first, so anything it leaves in these three fields is reset
// to 0.
void CHanafudaDraw::initGame() {
  DebugPrintf("CHanafudaDraw::initGame() is called.\n");
  initEachGame();
  lastResult_ = 0;
  keptResult_ = 0;
  selecting = 0;
}

// Must run before the candidate guides or the piles are drawn, since both take their measures from
// these sizes.
void CHanafudaDraw::createCard2Players() {
  cardSize_ = scene_.table->CardSize();
  smallCardSize_ = scene_.table->SmallCardSize();
}

void CHanafudaDraw::initOyakime() {
  DebugPrintf("CHanafudaDraw::initOyakime() is called.\n");
  for (int i = 0; i < 2; ++i) {
    CFuda card;
    // Cards are drawn and dropped until one has an index divisible by 4: of 5, 10 and 8, the
    // remainders are 1, 2 and 0, so 8 is kept. A result that is no card also ends the loop, which
    // keeps it from running on without end.
    do {
      card = game_->TakeYamafuda();
    } while (card.IsCard() && card.index % 4 != 0);
    game_->field[i] = card;
  }
  // The callback holds a copy of the game pointer rather than this object, so only the game has to
  // be alive when the panel answers.
  scene_.panels->ShowOyakimePanel(game_->field[0], game_->field[1], [game = game_](int dealer) { game->dealer = dealer; });
}

// Reports done at once, because the dealer arrives through the callback given to the panel in
// initOyakime.
int CHanafudaDraw::controlOyakime() { return 1; }

void CHanafudaDraw::startGame2P() {
  DebugPrintf("CHanafudaDraw::startGame2P() is called.\n");
  scene_.table->ClearTable();
  // The game counts months from 0 and the label from 1, so month 11 is shown as 12.
  scene_.table->DrawMonthLabelOnTable(kMonthLabel.x, kMonthLabel.y, game_->month + 1, true);
  for (int who = 0; who < 2; ++who) {
    scene_.table->DrawPlayerNameOnTable(kPlayerName[who].x, kPlayerName[who].y, NameRow(who), true);
    drawScoreEachGame(who);
  }
  for (int who = 0; who < 2; ++who) {
    scene_.table->DrawOyaMark(kDealerMark[who].x, kDealerMark[who].y, game_->dealer == who);
  }
  scene_.table->DrawCardOnTable(kDeck.x, kDeck.y, CFuda(), false, false, true, true);
  scene_.talk->SetNpcFace(1);
}

// Switches all buttons off first, so on a computer's turn none stays clickable. For the player,
// buttons 0 to n - 1 come back on, one for each card in hand.
void CHanafudaDraw::InitialChoiceTefuda() {
  scene_.input->SetCardButtonsEnabled(0, kButtonCount - 1, false);
  if (!IsHumanTurn() || game_->current != 0) return;
  int n = game_->handCount[0];
  if (n > 0) scene_.input->SetCardButtonsEnabled(0, n - 1, true);
  for (int i = 0; i < n; ++i) {
    // A card without a match on the field is only left unmarked; its button stays on, since it may
    // be played too.
    if (game_->SearchBafuda(game_->hand[0][i]) == 0) continue;
    Point at = HandPoint(0, i);
    scene_.table->DrawCardOnTable(at.x, at.y, game_->hand[0][i], false, true, false, true);
  }
  if (n > 0) scene_.table->ShowInstruction(Instruction::kHandCard);
  selecting = 1;
}

// Returns 1 once a position is chosen and 0 while the caller must ask again. The position also
// goes to the game, which needs it for the match.
int CHanafudaDraw::ChoosingTefuda(bool* wait) {
  if (game_->IsComputer(game_->current)) {
    handPosition = Decider(game_->current).PlayTefuda(wait);
    game_->chosenHandPosition = handPosition;
    return 1;
  }
  const int n = scene_.input->TakeClickedID();
  // Numbers from kHandButtons up belong to field cards and are refused here, as is a hand button
  // beyond the cards still held.
  if (n < 0 || n >= kHandButtons || n >= game_->handCount[game_->current]) return 0;
  DebugPrintf("click %d\n", n);
  handPosition = n;
  game_->chosenHandPosition = n;
  recoverChoicetefuda();
  return 1;
}

// Redrawing the hand replaces the marked cards with plain ones. Only hand buttons need switching
// off, as InitialChoiceTefuda left the field's off.
void CHanafudaDraw::recoverChoicetefuda() {
  selecting = 0;
  scene_.table->ShowInstruction(Instruction::kHide);
  PlaceHand(0);
  scene_.input->SetCardButtonsEnabled(0, kHandButtons - 1, false);
}

void CHanafudaDraw::pullYamafuda() {
  KoikoiVoice(KoikoiSound::kDeal, 0);
  CFuda card = game_->PullYamafuda();
  // Set on a local copy for drawing; eraseKirifuda sets it again on the copy that flies.
  card.shown = 1;
  scene_.table->DrawDeckCard(card);
}

// In phase 0 the search is for the card at handPosition; in other phases that position has no
// meaning and 0 is passed. A result above 1 with neither special bit set means a real choice, so 2
// asks a computer seat for its candidate right here, while a human seat keeps 0 until NowChoosing.
int CHanafudaDraw::Check_Torifuda(bool* wait) {
  int r = game_->SearchTorifuda(game_->phase == 0 ? handPosition : 0, wait);
  lastResult_ = r;
  candidate = 0;
  bool choice = (r & (CHanafuda::kThreeBit | CHanafuda::kEqualPairBit)) == 0 && r > 1;
  if (choice && game_->IsComputer(game_->current)) candidate = Decider(game_->current).ChooseBafuda();
  // An answer outside the list falls back to the first candidate. With an empty list this also
  // ends at 0.
  if (candidate < 0 || candidate >= game_->candidateCount) candidate = 0;
  game_->chosenCandidate = candidate;
  return r;
}

void CHanafudaDraw::InitialChoosing() {
  fieldSlots_.ResetBafudaTable();
  for (int c = 0; c < game_->candidateCount; ++c) {
    int slot = game_->candidates[c];
    // Remembers which candidate lies on which slot, so a click can be traced back: with candidates
    // 5 and 2, a click on slot 2 gives candidate 1.
    fieldSlots_.SetBafudaTable(slot, c);
    // Field buttons are numbered after the hand's, and a slot past the last field button has none
    // to enable.
    if (slot < kFieldButtonSlots) scene_.input->SetCardButtonEnabled(kHandButtons + slot, true);
    Point at = FieldPoint(slot);
    scene_.table->DrawCardOnTable(at.x, at.y, game_->field[slot], false, true, false, true);
  }
  // The pointers go on once every button is drawn: a button drawn later
  // would clear the part of a pointer that reaches into it.
  ShowCandidateGuides(true);
  scene_.table->ShowInstruction(Instruction::kFieldCard);
  selecting = 1;
}

// Works from the game's current candidates, so the list must be the same when the guides are
// hidden as when they were shown, or some would stay on the table.
void CHanafudaDraw::ShowCandidateGuides(bool show) {
  for (int c = 0; c < game_->candidateCount; ++c) {
    const Point at = FieldPoint(game_->candidates[c]);
    scene_.table->ShowCardGuide(Rectangle::At(at, {cardSize_.x, cardSize_.y}), show);
  }
}

int CHanafudaDraw::NowChoosing() {
  if (game_->IsComputer(game_->current)) {
    candidate = Decider(game_->current).ChooseBafuda();
    if (candidate < 0 || candidate >= game_->candidateCount) candidate = 0;
    game_->chosenCandidate = candidate;
    return 1;
  }
  const int n = scene_.input->TakeClickedID();
  if (n < kHandButtons || n >= kButtonCount) return 0;
  // Turns the button number back into a field slot and then into a candidate. A slot that leads to
  // no valid candidate returns 0, and the choice stays open.
  int c = fieldSlots_.SearchBafudaTable(n - kHandButtons);
  if (c < 0 || c >= game_->candidateCount) return 0;
  DebugPrintf("cardIndex=%d\n", c);
  candidate = c;
  game_->chosenCandidate = c;
  // Chosen: the hints go in the same frame.
  ShowCandidateGuides(false);
  scene_.table->ShowInstruction(Instruction::kHide);
  return 1;
}

// Drawing the whole field again replaces the marked candidates with plain cards.
void CHanafudaDraw::AfterChoosing() {
  selecting = 0;
  PlaceField(0);
  scene_.input->SetCardButtonsEnabled(0, kButtonCount - 1, false);
}

void CHanafudaDraw::eraseKirifuda() {
  const int who = game_->current;
  // Copied now, while the game still has the card as the one being played; RemoveTefuda takes it
  // out of the hand later.
  moveCard_ = game_->PlayedCard();
  moveCard_.shown = 1;
  if (game_->phase == 1) {
    scene_.table->ClearDeckCard();
    moveFrom_ = kDeck;
    return;
  }
  // A computer's card leaves from the last place in its hand, whichever card it is: with 6 cards
  // held, playing position 2 still starts the flight at place 5. The count is still the one before
  // removal.
  int position = IsHumanTurn() ? handPosition : game_->handCount[who] - 1;
  if (position < 0) position = 0;
  moveFrom_ = HandPoint(who, position);
  scene_.table->ClearCardOnTable(moveFrom_.x, moveFrom_.y, true);
}

void CHanafudaDraw::drawKirifuda() {
  KoikoiVoice(KoikoiSound::kCardPlayed, 0);
  keptResult_ = lastResult_;
  if (lastResult_ == 0) {
    // The game puts the card on the field already here, before the flight starts, because the slot
    // it returns is where the flight must end.
    int slot = game_->PutOnBafuda();
    moveTo_ = FieldPoint(slot);
  } else {
    int c = game_->chosenCandidate;
    if (c < 0 || c >= game_->candidateCount) c = 0;
    moveTo_ = FieldPoint(game_->candidates[c]);
    // Lands shifted on both axes, so the played card doesn't cover the card it captures exactly.
    moveTo_ = Point{moveTo_.x + kCaptureOffset, moveTo_.y + kCaptureOffset};
  }
}

// Needs moveFrom_ and moveCard_ from eraseKirifuda and moveTo_ from drawKirifuda, so it comes
// after both.
void CHanafudaDraw::moveKirifuda() {
  KoikoiVoice(KoikoiSound::kCardPlayed, 0);
  scene_.motion->StartCardMove(moveFrom_.x, moveFrom_.y, moveTo_.x, moveTo_.y, moveCard_, false);
}

// Without a capture it only paints the card where it landed, as drawKirifuda already put it on the
// game's field. Otherwise it notes the captured cards and their places for the flight to the pile.
void CHanafudaDraw::UpdateAfterAction() {
  takenCount_ = 0;
  if (keptResult_ == 0) {
    if (scene_.table->PaintsTable()) scene_.table->DrawTableCard(false, moveCard_, moveTo_.x, moveTo_.y, false, false);
    return;
  }
  // The same cards the game is about to take.
  int take = 1;
  int first = 0;
  // The three-card case takes candidates 0, 1 and 2. An equal pair takes candidate 0 without a
  // choice, and anything else takes the chosen one, so choice 1 of 2 runs the loop for i = 1 only.
  if (game_->matchResult & CHanafuda::kThreeBit) {
    take = 3;
  } else if (!(game_->matchResult & CHanafuda::kEqualPairBit)) {
    first = game_->chosenCandidate;
  }
  for (int i = first; i < first + take && i < game_->candidateCount && takenCount_ < 3; ++i) {
    int slot = game_->candidates[i];
    taken_[takenCount_] = game_->field[slot];
    takenFrom_[takenCount_] = FieldPoint(slot);
    ++takenCount_;
    ClearFieldCard(slot);
  }
  // Must come last: the loop above reads the captured cards from the field, and this call lets the
  // game take them.
  game_->UpdateTorifuda();
}

void CHanafudaDraw::UpdateTefudaAndTorifuda() {
  const int who = game_->current;
  // Only a card played from the hand has to leave it; a card turned from the deck was never there.
  // This happens even if the scene doesn't paint the table.
  if (game_->phase == 0) {
    game_->RemoveTefuda(who, handPosition);
    PlaceHand(who);
  }
  if (keptResult_ == 0 || !scene_.table->PaintsTable()) return;
  drawTorifuda(who);
  const Point exit = kPileExit[who == 0 ? 0 : 1];
  // Starts where the first flight ended. The captured cards follow from their own places, recorded
  // by UpdateAfterAction, to the same exit.
  scene_.motion->StartCardMove(moveTo_.x, moveTo_.y, exit.x, exit.y, moveCard_, false);
  for (int i = 0; i < takenCount_; ++i) {
    scene_.motion->StartCardMove(takenFrom_[i].x, takenFrom_[i].y, exit.x, exit.y, taken_[i], false);
  }
}

void CHanafudaDraw::drawTorifuda(int who) {
  if (!scene_.table->PaintsTable()) return;
  const int side = who == 0 ? 0 : 1;
  const int w = smallCardSize_.x;
  for (int kind = 0; kind < 4; ++kind) {
    const Point box = kPile[side][kind];
    scene_.table->ClearTable(Rectangle::At(box, {kPileLimit, smallCardSize_.y}));
    const int n = game_->pileCount[who][kind];
    // The step depends on the number of cards, their width and the room in the box. With a step of
    // 12, three cards stand at 0, 12 and 24 from its left edge.
    const int step = OverlapStep(n, w, kPileLimit);
    for (int i = 0; i < n; ++i) scene_.table->DrawSmallCardOnTable(box.x + i * step, box.y, game_->pile[who][kind][i]);
    // Called after the cards are drawn, so a count painted by a derived class lies on top of them;
    // it is called for an empty pile too.
    if (kind == cards::kChaff) drawTorifudaKasuNo(n, Rectangle::At(box, {kPileLimit, smallCardSize_.y}));
  }
}

// The decision goes back to pending before the window is drawn, so an answer to an earlier window
// can't be taken for this one. A negative seat means the current one.
void CHanafudaDraw::drawYakuWindow(int who) {
  if (who < 0) who = game_->current;
  decision = KoikoiDecision::kPending;
  scroll = 0;
  yakuWindowRect = Rectangle::At({0, 0}, {YakuWindowLayout::kWidth, YakuWindowLayout::kRowHeight});
  drawYakuWindowEachGame(who);
}

// Confirms at once instead of waiting for a click.
KoikoiDecision CHanafudaDraw::IsKakunin() {
  selecting = 1;
  decision = KoikoiDecision::kConfirmed;
  return KoikoiDecision::kConfirmed;
}

// Virtual, so a derived game can put its own settlement step in place of this log line.
void CHanafudaDraw::InitialSeisan() { DebugPrintf("CHanafudaDraw::InitialSeisan() is called.\n"); }
void CHanafudaDraw::loadBmp() { DebugPrintf("CHanafudaDraw::loadBmp() is called.\n"); }
void CHanafudaDraw::deleteBmp() { DebugPrintf("CHanafudaDraw::deleteBmp() is called.\n"); }
void CHanafudaDraw::deleteBackBmp() { DebugPrintf("CHanafudaDraw::deleteBackBmp() is called.\n"); }
void CHanafudaDraw::createBase() { DebugPrintf("CHanafudaDraw::createBase() is called.\n"); }
void CHanafudaDraw::drawBase() { DebugPrintf("CHanafudaDraw::drawBase() is called.\n"); }
void CHanafudaDraw::drawBase(const Rectangle&) { DebugPrintf("CHanafudaDraw::drawBase( XRect rect ) is called.\n"); }
void CHanafudaDraw::copyBase() { DebugPrintf("CHanafudaDraw::copyBase() is called.\n"); }
// The arguments are neither read nor printed; the fixed parameter text only tells the two
// overloads apart in the log.
void CHanafudaDraw::drawCard(int, const Point&, const CFuda&) {
  DebugPrintf("CHanafudaDraw::drawCard( int who, XPoint dPos, CFuda fuda ) is called.\n");
}
void CHanafudaDraw::drawCard(const Point&, const CFuda&) {
  DebugPrintf("CHanafudaDraw::drawCard( XPoint dPos, CFuda fuda ) is called.\n");
}
void CHanafudaDraw::createCard3Players() { DebugPrintf("CHanafudaDraw::createCard3Players() is called.\n"); }
void CHanafudaDraw::createRightCard() { DebugPrintf("CHanafudaDraw::createRightCard() is called.\n"); }
void CHanafudaDraw::drawCard3P() { DebugPrintf("CHanafudaDraw::drawCard3P() is called.\n"); }
void CHanafudaDraw::drawTukiTable() { DebugPrintf("CHanafudaDraw::drawTukiTable() is called.\n"); }
void CHanafudaDraw::drawTukiTable_12() { DebugPrintf("CHanafudaDraw::drawTukiTable_12() is called.\n"); }
void CHanafudaDraw::loadNpcFaces() { DebugPrintf("CHanafudaDraw::loadNpcFaces() is called.\n"); }
void CHanafudaDraw::EraseNpcMessage() { DebugPrintf("CHanafudaDraw::EraseNpcMessage() is called.\n"); }
void CHanafudaDraw::setNpcFace() { DebugPrintf("CHanafudaDraw::setNpcFace() is called.\n"); }
void CHanafudaDraw::createScoreBook2player() { DebugPrintf("CHanafudaDraw::createScoreBook2player() is called.\n"); }
void CHanafudaDraw::InitialScoreBoard2player() {
  DebugPrintf("CHanafudaDraw::InitialScoreBoard2player() is called.\n");
}
void CHanafudaDraw::drawSwitchToDisplay() { DebugPrintf("CHanafudaDraw::drawSwitchToDisplay() is called.\n"); }
void CHanafudaDraw::drawSwitch() { DebugPrintf("CHanafudaDraw::drawSwitch() is called.\n"); }
void CHanafudaDraw::Kubari2P() { DebugPrintf("CHanafudaDraw::Kubari2P() is called.\n"); }
void CHanafudaDraw::InitialNoGame() { DebugPrintf("CHanafudaDraw::InitialNoGame() is called.\n"); }
void CHanafudaDraw::drawUra() { DebugPrintf("CHanafudaDraw::drawUra() is called.\n"); }
void CHanafudaDraw::drawYama() { DebugPrintf("CHanafudaDraw::drawYama() is called.\n"); }
void CHanafudaDraw::eraseYama() { DebugPrintf("CHanafudaDraw::eraseYama() is called.\n"); }
void CHanafudaDraw::eraseTefuda(int) { DebugPrintf("CHanafudaDraw::eraseTefuda( int who ) is called.\n"); }
void CHanafudaDraw::clearTefuda() { DebugPrintf("CHanafudaDraw::clearTefuda() is called.\n"); }
void CHanafudaDraw::eraseYakuWindow() { DebugPrintf("CHanafudaDraw::eraseYakuWindow() is called.\n"); }
