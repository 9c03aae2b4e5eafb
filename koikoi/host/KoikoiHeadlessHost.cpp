/*
 * Stands in for the scene: drawing and sound requests become transcript lines, and timed ones load
 * countdowns that Advance runs down. Input goes the other way: an answer comes from the script
 * first, then from the policy, and is kept as a pending click or card button until the game
 * collects it with ConsumeClick or TakeClickedID. Showing a panel only stores what it needs; a
 * later ResolvePanel finds the answer, passes it to any stored callback and closes the panel. In
 * this code the generator is drawn for the dealer panel alone.
 */
#include "koikoi/host/KoikoiHeadlessHost.h"

#include <cstdarg>
#include <cstdio>

#include "koikoi/game/KoikoiStates.h"
#include "koikoi/rules/KoikoiLevels.h"
#include "koikoi/rules/KoikoiOpponents.h"
#include "platform/DebugOutput.h"

namespace {

// Stops at 0 instead of wrapping the unsigned value: 5 less 10 ticks gives 0, not a huge count
// that would hardly ever run out.
uint32_t Countdown(uint32_t value, uint32_t ticks) { return ticks > value ? 0 : value - ticks; }

}  // namespace

// Only a reference is kept, so the generator must outlive the host.
KoikoiHeadlessHost::KoikoiHeadlessHost(RandomSource& random) : random_(random) {}

void KoikoiHeadlessHost::Record(const std::string& line) {
  if (settings.record) transcript.push_back(line);
}

// Does not look at settings.record, since Recordf has done so before calling. A line longer than
// 255 characters is cut by vsnprintf.
void KoikoiHeadlessHost::RecordLine(const char* format, ...) {
  char line[256];
  va_list args;
  va_start(args, format);
  std::vsnprintf(line, sizeof line, format, args);
  va_end(args);
  transcript.emplace_back(line);
}

// The idle clock counts up while the others count down to 0. A balloon runs out only while it is
// timed; otherwise it stays until EraseBalloon.
void KoikoiHeadlessHost::Advance(uint32_t ticks) {
  waitCounter_ = Countdown(waitCounter_, ticks);
  voiceLeft_ = Countdown(voiceLeft_, ticks);
  for (uint32_t& left : soundLeft_) left = Countdown(left, ticks);
  idleClock_ += ticks;
  if (balloon_ && balloonTimed_) {
    balloonLeft_ = Countdown(balloonLeft_, ticks);
    if (balloonLeft_ == 0) balloon_ = false;
  }
}

// Every press also counts as a click, even when no button takes it, so ConsumeClick sees it either
// way.
void KoikoiHeadlessHost::Press(const std::string& id) {
  ++clicks_;
  if (id.size() == 3 && id[0] == 'c') {
    // "c07" gives 0 * 10 + 7 = 7. ButtonEnabled then refuses a number outside 0..19 as well as a
    // button that is switched off.
    int n = (id[1] - '0') * 10 + (id[2] - '0');
    if (ButtonEnabled(n)) {
      clicked_ = n;
      Recordf("press %s", id.c_str());
      return;
    }
  }
  Recordf("press %s (nothing)", id.c_str());
}

// Uses up one script entry per question. The flag tells a scripted "", which must press nothing,
// from an empty script, where the policy is asked instead.
std::string KoikoiHeadlessHost::NextAnswer(bool* fromScript) {
  if (!script.empty()) {
    std::string answer = script.front();
    script.pop_front();
    if (fromScript) *fromScript = true;
    return answer;
  }
  if (fromScript) *fromScript = false;
  return "";
}

// AnswerPlayer has already checked that a game is set, no panel is open and seat 0 is a human to
// move, so game_ is used here without a test. The script is touched only when a choice is really
// awaited; otherwise its entries would be spent on frames that need none.
void KoikoiHeadlessHost::AnswerTurn() {
  const bool hand = game_->state == OP_CHOOSINGTEFUDA && game_->handCount[0] > 0;
  const bool field = game_->state == OP_CHOOSING;
  if (!hand && !field) return;
  bool fromScript = false;
  std::string answer = NextAnswer(&fromScript);
  if (!fromScript && policy_) answer = hand ? policy_->HandChoice(*game_) : policy_->FieldChoice(*game_);
  if (answer.empty()) return;
  if (answer == "click") {
    Click();
  } else {
    Press(answer);
  }
}

// Returns false while the answer is missing or is not one the panel accepts; the panel then stays
// open and asks again at the next call. A scripted entry is used up even when it was not accepted.
bool KoikoiHeadlessHost::ResolvePanel() {
  switch (panel_) {
    case Panel::kNone: return true;
    case Panel::kTeyaku:
    case Panel::kScoreBook:
      break;
    case Panel::kKoikoi: {
      // A yaku window without a choice is just confirmed, so it takes nothing from the script or
      // the policy.
      if (!panelChoice_) {
        if (decisionAnswer_) decisionAnswer_(KoikoiDecision::kConfirmed);
        Record("answer N");
        break;
      }
      bool fromScript = false;
      std::string answer = NextAnswer(&fromScript);
      if (!fromScript && policy_ && game_) answer = policy_->KoikoiChoice(*game_);
      if (answer != "K" && answer != "S") return false;
      if (decisionAnswer_) decisionAnswer_(answer == "K" ? KoikoiDecision::kKoikoi : KoikoiDecision::kStop);
      Recordf("answer %s", answer.c_str());
      break;
    }
    case Panel::kOyakime: {
      std::string answer = "0";
      // A computer in seat 0 takes the first card, leaving the script and the policy unasked.
      if (!game_ || !game_->IsComputer(0)) {
        bool fromScript = false;
        answer = NextAnswer(&fromScript);
        if (!fromScript && policy_) answer = policy_->DealerChoice();
      }
      if (answer != "0" && answer != "1") return false;
      // The greeting and the announcement draw their variants as the panel does.
      random_.Next();
      CFuda mine = dealerCards_[answer == "0" ? 0 : 1];
      CFuda other = dealerCards_[answer == "0" ? 1 : 0];
      // The earlier month becomes dealer, and within one month the higher point. With mine in
      // March and other in January, 1 < 3 makes the dealer 1; a full tie leaves it with the
      // player, 0.
      int dealer = other.GetMonth() < mine.GetMonth() ||
                           (other.GetMonth() == mine.GetMonth() && other.GetPoint() > mine.GetPoint())
                       ? 1
                       : 0;
      random_.Next();
      DebugPrintf("親: %d (0:player, 1:npc)\n", dealer);
      if (dealerAnswer_) dealerAnswer_(dealer);
      Recordf("answer %s dealer %d", answer.c_str(), dealer);
      break;
    }
  }
  // The callbacks above have run by now, so they must not open another panel themselves: it would
  // be closed here and lose its answer.
  panel_ = Panel::kNone;
  dealerAnswer_ = nullptr;
  decisionAnswer_ = nullptr;
  return true;
}

// Folds all pending clicks into one: after three clicks the first call answers true and the next
// false.
bool KoikoiHeadlessHost::ConsumeClick() {
  if (clicks_ < 1) return false;
  clicks_ = 0;
  return true;
}

// Reading the button also clears it, so a press is delivered once. AnswerPlayer asks for a new
// answer only after this has put back -1.
int KoikoiHeadlessHost::TakeClickedID() {
  const int button = clicked_;
  clicked_ = -1;
  return button;
}

// Both ends are included. Numbers outside the button range are skipped, though the transcript
// shows the range as it was asked for.
void KoikoiHeadlessHost::SetCardButtonsEnabled(int first, int last, bool enabled) {
  for (int i = first; i <= last; ++i) {
    if (i >= 0 && i < kButtons) enabled_[i] = enabled;
  }
  Recordf("buttons %d-%d %s", first, last, enabled ? "on" : "off");
}

void KoikoiHeadlessHost::SetCardButtonEnabled(int i, bool enabled) {
  if (i >= 0 && i < kButtons) enabled_[i] = enabled;
  Recordf("button %d %s", i, enabled ? "on" : "off");
}

// With waitsAtOnce the counter is 0 from the start, and no Advance is needed to end the wait. The
// transcript keeps the requested milliseconds in both cases.
void KoikoiHeadlessHost::Wait(int milliseconds, int) {
  waitCounter_ = settings.waitsAtOnce ? 0 : WaitTicks(milliseconds, settings.gameSpeed);
  Recordf("wait %d", milliseconds);
}

// The loop flag is only written down; a looping sound runs out after soundTicks like any other. A
// muted or unknown sound leaves neither a counter nor a line.
void KoikoiHeadlessHost::PlaySound(KoikoiSound sound, bool loop) {
  const int id = KoikoiSoundNumber(sound);
  if (settings.muteSE || id < 0 || id >= kSoundIds) return;
  soundLeft_[id] = settings.waitsAtOnce ? 0 : settings.soundTicks;
  Recordf("sound %d%s", id, loop ? " loop" : "");
}

bool KoikoiHeadlessHost::IsSoundPlaying(KoikoiSound sound) {
  const int id = KoikoiSoundNumber(sound);
  return id >= 0 && id < kSoundIds && soundLeft_[id] > 0;
}

void KoikoiHeadlessHost::StopSound(KoikoiSound sound) {
  const int id = KoikoiSoundNumber(sound);
  if (id < 0 || id >= kSoundIds) return;
  soundLeft_[id] = 0;
  Recordf("stop sound %d", id);
}

std::string KoikoiHeadlessHost::BuildVoiceName(int line, int variant) const {
  // The opponent is the computer seat's level, as in the scene.
  return koikoi_opponents::VoiceName(koikoiLevels[1], line, variant);
}

void KoikoiHeadlessHost::SetNpcFace(int number) { Recordf("face %d", number); }

void KoikoiHeadlessHost::SetNpcFaceForLine(int line, int variant) { Recordf("face line %d %d", line, variant); }

// Drops clicks made before the line began, so they cannot count for it. The result tells whether
// the voice started, not whether it still plays: with waitsAtOnce it is true while
// IsNpcVoicePlaying is already false.
bool KoikoiHeadlessHost::PlayNpcVoice(const std::string& voice) {
  clicks_ = 0;
  Recordf("voice %s", voice.c_str());
  if (settings.muteVoice || !settings.voicesStart) {
    voiceLeft_ = 0;
    return false;
  }
  voiceLeft_ = settings.waitsAtOnce ? 0 : settings.voiceTicks;
  return true;
}

// The balloon is timed only when voices are muted. With waitsAtOnce it does not open at all, so
// IsBalloonOpen is false right after the call.
void KoikoiHeadlessHost::ShowBalloon(const std::string& picture) {
  Recordf("balloon %s", picture.c_str());
  balloon_ = !settings.waitsAtOnce;
  balloonTimed_ = settings.muteVoice;
  balloonLeft_ = settings.balloonTicks;
}

void KoikoiHeadlessHost::EraseBalloon(bool now) {
  Recordf("erase balloon%s", now ? " now" : "");
  balloon_ = false;
}

// Each call restarts the full count, also for a balloon that is already open and partly run down.
void KoikoiHeadlessHost::SetBalloonTimed(bool timed) {
  balloonTimed_ = timed;
  balloonLeft_ = settings.balloonTicks;
}

void KoikoiHeadlessHost::ClearTable() { Record("clear table"); }

void KoikoiHeadlessHost::ClearTable(const Rectangle& area) {
  Recordf("clear %d,%d-%d,%d", area.left, area.top, area.right, area.bottom);
}

// Here hidden turns over only a card that is not shown, while faceDown turns over any card.
// DrawCardOnTable differs: there a shown card stays face up even with faceDown.
void KoikoiHeadlessHost::DrawTableCard(bool hidden, const CFuda& card, int x, int y, bool darken, bool faceDown) {
  bool back = faceDown || (hidden && !card.shown);
  Recordf("card %d %d,%d%s", card.index, x, y, back ? " back" : "");
}

void KoikoiHeadlessHost::DrawCardOnTable(int x, int y, const CFuda& card, bool darken, bool selected,
                                         bool faceDown, bool shadow) {
  Recordf("card %d %d,%d%s%s", card.index, x, y, faceDown && !card.shown ? " back" : "",
          selected ? " selected" : "");
}

void KoikoiHeadlessHost::ClearCardOnTable(int x, int y, bool) { Recordf("clear card %d,%d", x, y); }

void KoikoiHeadlessHost::DrawSmallCardOnTable(int x, int y, const CFuda& card) {
  Recordf("small %d %d,%d", card.index, x, y);
}

void KoikoiHeadlessHost::DrawDeckCard(const CFuda& card) { Recordf("deck %d", card.index); }

void KoikoiHeadlessHost::ClearDeckCard() { Record("clear deck"); }

bool KoikoiHeadlessHost::StartCardMove(int x1, int y1, int x2, int y2, const CFuda& card, bool) {
  Recordf("move %d %d,%d-%d,%d", card.index, x1, y1, x2, y2);
  return true;
}

void KoikoiHeadlessHost::DrawOyaMark(int x, int y, bool show) { Recordf("dealer mark %d,%d %d", x, y, show); }

void KoikoiHeadlessHost::DrawMonthLabelOnTable(int x, int y, int month, bool) { Recordf("month %d", month); }

void KoikoiHeadlessHost::DrawPlayerNameOnTable(int x, int y, int row, bool) {
  Recordf("name %d %d,%d", row, x, y);
}

int KoikoiHeadlessHost::DrawScoreOnTable(int x, int y, int value, bool, bool withUnit, int size) {
  Recordf("score %d %d,%d", value, x, y);
  return 0;
}

void KoikoiHeadlessHost::DrawChaffCountOnTable(int x, int y, int count, bool) {
  Recordf("chaff count %d %d,%d", count, x, y);
}

void KoikoiHeadlessHost::DrawYakuMarkOnTable(int x, int y, int row, YakuMarkColour colour) {
  if (row >= 0) Recordf("yaku mark %d %d %d,%d", row, static_cast<int>(colour), x, y);
}

// The cards are copied because ResolvePanel compares them later: answer "0" takes the first for
// the player, "1" the second.
void KoikoiHeadlessHost::ShowOyakimePanel(const CFuda& first, const CFuda& second, DealerAnswer answer) {
  dealerCards_[0] = first;
  dealerCards_[1] = second;
  dealerAnswer_ = std::move(answer);
  panel_ = Panel::kOyakime;
  Recordf("panel dealer %d %d", first.index, second.index);
}

// Stores no callback; the next ResolvePanel closes this panel without any press.
void KoikoiHeadlessHost::ShowTeyakuPanel(int playerRow, int playerTeyaku, int npcRow, int npcTeyaku) {
  panel_ = Panel::kTeyaku;
  lastTeyaku_ = {playerRow, playerTeyaku, npcRow, npcTeyaku};
  Recordf("panel teyaku %d %d", playerTeyaku, npcTeyaku);
}

void KoikoiHeadlessHost::ShowKoikoiPanel(const YakuWindowLayout& view, int score, int nameRow, bool withChoice,
                                         DecisionAnswer answer) {
  panel_ = Panel::kKoikoi;
  decisionAnswer_ = std::move(answer);
  panelChoice_ = withChoice;
  lastYakuWindow_ = view;
  lastNameRow_ = nameRow;
  // The window's details are stored above before this test, so they can be read after a quiet
  // match too; only the building of the text is skipped.
  if (!settings.record) return;
  std::string ids;
  for (const YakuWindowEntry& entry : view.entries) ids += " " + std::to_string(entry.id);
  Recordf("panel koikoi %d %dx%d score %d%s", nameRow, view.width, view.height, score, ids.c_str());
}

void KoikoiHeadlessHost::ShowScoreBookPanel() {
  panel_ = Panel::kScoreBook;
  if (!game_) {
    Record("panel scorebook");
    return;
  }
  const int m = game_->month;
  // The month counts from 0 and is printed from 1, so month 3 reads "month 4". Outside the table
  // no line is written, but the panel is open all the same.
  if (m >= 0 && m < CHanafuda::kMonthSlots) {
    Recordf("panel scorebook month %d: %d %d total %d %d", m + 1, game_->monthScore[0][m], game_->monthScore[1][m],
            game_->total[0], game_->total[1]);
  }
}
