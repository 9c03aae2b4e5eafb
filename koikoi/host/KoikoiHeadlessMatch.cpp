/*
 * Builds a complete match and plays it to its end. The constructor links generator, host, drawing
 * layer and game, and Run repeats Frame, moving the manual clock between frames. An open panel or
 * a running wait ends a frame early; otherwise the player's answer is fetched first, so the game's
 * step can use it at once.
 */
#include "koikoi/host/KoikoiHeadlessMatch.h"

#include "koikoi/rules/KoikoiLevels.h"

namespace {

// Only two lengths exist: 6 or fewer months play 6, and 7 or more play 12.
CKoikoiRule MatchRule(const KoikoiHeadlessMatch::Setup& setup) {
  CKoikoiRule rule = setup.rule;
  rule.monthsToPlay = setup.months > 6 ? 12 : 6;
  return rule;
}

}  // namespace

// Members are built in their declared order, so random_ is set before the host and the game
// receive it.
KoikoiHeadlessMatch::KoikoiHeadlessMatch(const Setup& setup)
    : random_(setup.random ? setup.random : &ownRandom_),
      options_(MatchRule(setup)),
      host_(*random_),
      game_(&draw_, host_.Services(), random_) {
  host_.settings = setup.host;
  koikoiLevels[0] = setup.computerSeat0 ? setup.levels[0] : 0;
  koikoiLevels[1] = setup.levels[1];
  // A generator passed in by the caller is seeded here too.
  random_->Seed(setup.seed);
  game_.SetComputer(0, setup.computerSeat0);
  game_.SetComputer(1, true);
  host_.SetGame(&game_);
  game_.create(&options_);
  draw_.create(&game_, host_.Services());
  // A 12-month match changes state some 2,500 times.
  states_.reserve(4096);
  game_.initGame();
}

KoikoiHeadlessMatch::~KoikoiHeadlessMatch() = default;

void KoikoiHeadlessMatch::RecordPlay() {
  const CFuda card = game_.PlayedCard();
  host_.Recordf("play %d %s %d result %x take %d", game_.current, game_.phase == 0 ? "hand" : "deck", card.index,
                game_.matchResult, game_.chosenCandidate);
}

bool KoikoiHeadlessMatch::Frame() {
  if (finished_) return false;
  ++frames_;
  const bool waiting = game_.controlWait();
  if (host_.OpenPanel() != KoikoiHeadlessHost::Panel::kNone) {
    // Clicks still pending when the panel closes are dropped, so that they do not act on the
    // game's next step.
    if (host_.ResolvePanel()) host_.ConsumeClick();
    return true;
  }
  if (waiting) return true;
  host_.AnswerPlayer();
  const int state = game_.state;
  if (states_.empty() || states_.back() != state) {
    states_.push_back(state);
    if (state != OP_CHOOSINGTEFUDA && host_.settings.record) host_.Recordf("[%s]", KoikoiStateName(state));
  }
  // Logged before control(), which may change the fields that RecordPlay reads.
  if (state == KOIKOI_ACTION_TORIFUDA && host_.settings.record) RecordPlay();
  if (game_.control() != 0) {
    finished_ = true;
    host_.Recordf("result %d totals %d %d", game_.winner, game_.total[0], game_.total[1]);
    return false;
  }
  return true;
}

bool KoikoiHeadlessMatch::Run(int maxFrames, uint32_t ticksPerFrame) {
  for (int i = 0; i < maxFrames && !finished_; ++i) {
    Frame();
    if (ticksPerFrame > 0) host_.Advance(ticksPerFrame);
  }
  return finished_;
}
