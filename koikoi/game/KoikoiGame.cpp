#include "koikoi/game/KoikoiGame.h"

#include "platform/DebugOutput.h"
#include "runtime/base/RandomGenerator.h"

namespace {

constexpr int kPlayWait = 375;
constexpr int kDecisionWait = 800;
constexpr int kLastMonthWait = 2000;
// The idle remark: after 10 s without a choice, one chance in 1000 a frame.
constexpr uint32_t kIdleTicks = 1000;
constexpr int kIdleChance = 1000;

}  // namespace

KoikoiGame::KoikoiGame(CKoikoiDraw* draw, const KoikoiSceneServices& scene, RandomSource* random)
    : CKoikoi(draw, random), draw_(draw), scene_(scene) {}

void KoikoiGame::Wait(int milliseconds) { draw_->KoikoiWait(milliseconds, 0); }

int KoikoiGame::control() {
  const bool log = debug_output::Enabled();
  if (state == KOIKOI_FINISH_THISGAME) {
    if (log) DebugPrintf("%s\n", KoikoiStateName(state));
    scene_.input->ConsumeClick();
    return 1;
  }
  if (log && state != OP_CHOOSINGTEFUDA) DebugPrintf("%s\n", KoikoiStateName(state));
  Step();
  scene_.input->ConsumeClick();
  return 0;
}

void KoikoiGame::Step() {
  switch (state) {
    case KOIKOI_START: state = StepStart(); break;
    case KOIKOI_KUBARI: state = StepKubari(); break;
    case KOIKOI_CHECK_TEYAKU: state = StepCheckTeyaku(); break;
    case KOIKOI_INITIAL_TEYAKU: state = StepInitialTeyaku(); break;
    case KOIKOI_DISPLAY_TEYAKU: state = StepDisplayTeyaku(); break;
    case KOIKOI_INITIAL_CHOOSINGTEFUDA: state = StepInitialChoosingTefuda(); break;
    case OP_CHOOSINGTEFUDA: state = StepChoosingTefuda(); break;
    case KOIKOI_PULL_YAMAFUDA: state = StepPullYamafuda(); break;
    case KOIKOI_CHECK_TORIFUDA: state = StepCheckTorifuda(); break;
    case KOIKOI_INITIAL_CHOOSING: state = StepInitialChoosing(); break;
    case OP_CHOOSING: state = StepChoosing(); break;
    case KOIKOI_AFTER_CHOOSING: state = StepAfterChoosing(); break;
    case KOIKOI_ACTION_TORIFUDA: state = StepActionTorifuda(); break;
    case KOIKOI_ACTION_TORIFUDA_AFTER: state = StepActionTorifudaAfter(); break;
    case KOIKOI_UPDATE_AFTERACTION: state = StepUpdateAfterAction(); break;
    case KOIKOI_UPDATE_AFTERACTION_A: state = StepUpdateAfterActionA(); break;
    case KOIKOI_UPDATE_AFTERACTION_B: state = StepUpdateAfterActionB(); break;
    case KOIKOI_NEXTACTIONSIDE: state = StepNextActionSide(); break;
    case KOIKOI_CHECK_YAKU: state = StepCheckYaku(); break;
    case KOIKOI_NEXTPLAYER: state = StepNextPlayer(); break;
    case KOIKOI_INITIAL_NPCYAKU: state = StepInitialNpcYaku(); break;
    case KOIKOI_DISPLAY_NPCYAKU: state = StepDisplayNpcYaku(); break;
    case KOIKOI_NPC_ISBREAKGAME: state = StepNpcIsBreakGame(); break;
    case KOIKOI_INITIAL_ISBREAKGAME: state = StepInitialIsBreakGame(); break;
    case KOIKOI_ISBREAKGAME: state = StepIsBreakGame(); break;
    case KOIKOI_INITIAL_SCOREBOOK: state = StepInitialScoreBook(); break;
    case KOIKOI_DISPLAY_SCOREBOOK: state = StepDisplayScoreBook(); break;
    case KOIKOI_FINISH_ONEGAME: state = StepFinishOneGame(); break;
    case OP_OYAKIME: state = StepOyakime(); break;
    default: DebugPrintf("CKoikoi::control() : unknown state %d\n", state); break;
  }
}

// --- the deal and the hand yaku ---------------------------------------------------

KoikoiState KoikoiGame::StepOyakime() {
  draw_->controlOyakime();
  return KOIKOI_START;
}

KoikoiState KoikoiGame::StepStart() {
  Deal();
  draw_->startGame2P();
  draw_->initKubari();
  return KOIKOI_KUBARI;
}

KoikoiState KoikoiGame::StepKubari() {
  if (!draw_->KoikoiKubari()) return Stay();
  SayToComputers(NpcMessage::kDealt);
  return KOIKOI_CHECK_TEYAKU;
}

KoikoiState KoikoiGame::StepCheckTeyaku() {
  return CheckTeyaku() ? KOIKOI_INITIAL_TEYAKU : KOIKOI_INITIAL_CHOOSINGTEFUDA;
}

KoikoiState KoikoiGame::StepInitialTeyaku() {
  draw_->InitialTeyakuKoikoi();
  return KOIKOI_DISPLAY_TEYAKU;
}

// A hand yaku ends the month at once.
KoikoiState KoikoiGame::StepDisplayTeyaku() {
  Wait(kDecisionWait);
  return KOIKOI_INITIAL_SCOREBOOK;
}

// --- a play: the hand card, then the deck card ----------------------------------------

KoikoiState KoikoiGame::StepInitialChoosingTefuda() {
  draw_->InitialChoiceTefuda();
  scene_.clocks->ResetIdleClock();
  return OP_CHOOSINGTEFUDA;
}

KoikoiState KoikoiGame::StepChoosingTefuda() {
  // An empty hand plays the deck card alone.
  if (handCount[current] == 0) {
    phase ^= 1;
    return KOIKOI_PULL_YAMAFUDA;
  }
  bool wait = false;
  if (draw_->ChoosingTefuda(&wait)) return KOIKOI_CHECK_TORIFUDA;
  MaybeRemarkOnIdle();
  return Stay();
}

void KoikoiGame::MaybeRemarkOnIdle() {
  if (IsComputer(current) || scene_.clocks->IdleClock() <= kIdleTicks || Random().Next() % kIdleChance != 0) return;
  SayToComputers(NpcMessage::kIdle);
  scene_.clocks->ResetIdleClock();
}

KoikoiState KoikoiGame::StepPullYamafuda() {
  draw_->pullYamafuda();
  Wait(kPlayWait);
  return KOIKOI_CHECK_TORIFUDA;
}

// The player chooses between two field cards of the month (the computer has
// chosen already); three of them, or a pair of equal worth, leave no choice.
KoikoiState KoikoiGame::StepCheckTorifuda() {
  bool wait = false;
  const int r = draw_->Check_Torifuda(&wait);
  const bool choice = (r & (kThreeBit | kEqualPairBit)) == 0 && r > 1;
  return choice && !IsComputer(current) ? KOIKOI_INITIAL_CHOOSING : KOIKOI_ACTION_TORIFUDA;
}

KoikoiState KoikoiGame::StepInitialChoosing() {
  draw_->InitialChoosing();
  return OP_CHOOSING;
}

KoikoiState KoikoiGame::StepChoosing() { return draw_->NowChoosing() ? KOIKOI_AFTER_CHOOSING : Stay(); }

KoikoiState KoikoiGame::StepAfterChoosing() {
  draw_->AfterChoosing();
  return KOIKOI_ACTION_TORIFUDA;
}

KoikoiState KoikoiGame::StepActionTorifuda() {
  draw_->eraseKirifuda();
  draw_->drawKirifuda();
  return KOIKOI_ACTION_TORIFUDA_AFTER;
}

KoikoiState KoikoiGame::StepActionTorifudaAfter() {
  draw_->moveKirifuda();
  Wait(kPlayWait);
  return KOIKOI_UPDATE_AFTERACTION;
}

KoikoiState KoikoiGame::StepUpdateAfterAction() {
  draw_->UpdateAfterAction();
  return KOIKOI_UPDATE_AFTERACTION_A;
}

KoikoiState KoikoiGame::StepUpdateAfterActionA() {
  draw_->UpdateTefudaAndTorifuda();
  return KOIKOI_UPDATE_AFTERACTION_B;
}

KoikoiState KoikoiGame::StepUpdateAfterActionB() {
  if (draw_->LastPlayCaptured()) Wait(kPlayWait);
  return KOIKOI_NEXTACTIONSIDE;
}

// After the hand card the deck card; after the deck card the yaku.
KoikoiState KoikoiGame::StepNextActionSide() {
  bool wait = false;
  phase ^= 1;
  if (phase == 1) {
    CheckReachorStopMessage(&wait);
    return KOIKOI_PULL_YAMAFUDA;
  }
  draw_->UpdateAnyoneYaku();
  if (CheckReachorStopMessage(&wait)) waitVoice = 1;
  return KOIKOI_CHECK_YAKU;
}

// --- yaku and the koi-koi decision --------------------------------------------------

KoikoiState KoikoiGame::StepCheckYaku() {
  if (CheckYaku(current) == 0) return KOIKOI_NEXTPLAYER;
  return IsComputer(current) ? KOIKOI_INITIAL_NPCYAKU : KOIKOI_INITIAL_ISBREAKGAME;
}

KoikoiState KoikoiGame::StepNextPlayer() {
  NextPlayer();
  return IsHandsExhausted() ? KOIKOI_INITIAL_SCOREBOOK : KOIKOI_INITIAL_CHOOSINGTEFUDA;
}

KoikoiState KoikoiGame::StepInitialNpcYaku() {
  draw_->drawYakuWindow(-1);
  return KOIKOI_DISPLAY_NPCYAKU;
}

// The computer's yaku window waits for the player's confirm.
KoikoiState KoikoiGame::StepDisplayNpcYaku() {
  if (draw_->IsBreakGame(-1) == KoikoiDecision::kPending) return Stay();
  Wait(kDecisionWait);
  return KOIKOI_NPC_ISBREAKGAME;
}

KoikoiState KoikoiGame::StepNpcIsBreakGame() {
  return draw_->Decider(current).IsBreakGame() ? KOIKOI_INITIAL_SCOREBOOK : KOIKOI_NEXTPLAYER;
}

KoikoiState KoikoiGame::StepInitialIsBreakGame() {
  draw_->drawYakuWindow(0);
  return KOIKOI_ISBREAKGAME;
}

KoikoiState KoikoiGame::StepIsBreakGame() {
  const KoikoiDecision d = draw_->IsBreakGame(-1);
  if (d == KoikoiDecision::kKoikoi) {
    koikoiCalled[current] = 1;
    SayToComputers(NpcMessage::kHumanKoikoi);
    Wait(kDecisionWait);
    return KOIKOI_NEXTPLAYER;
  }
  if (!EndsMonth(d)) return Stay();
  // A confirm ends the month as the computer's stop does.
  SayToComputers(NpcMessage::kHumanStop);
  Wait(kDecisionWait);
  return KOIKOI_INITIAL_SCOREBOOK;
}

// --- the month's end ---------------------------------------------------------------

KoikoiState KoikoiGame::StepInitialScoreBook() {
  ScoreMonth();
  draw_->InitialScoreBoard();
  if (month == monthsToPlay - 1) Wait(kLastMonthWait);
  return KOIKOI_DISPLAY_SCOREBOOK;
}

KoikoiState KoikoiGame::StepDisplayScoreBook() {
  draw_->IsKakunin();
  return KOIKOI_FINISH_ONEGAME;
}

KoikoiState KoikoiGame::StepFinishOneGame() { return FinishOneGame() ? KOIKOI_FINISH_THISGAME : KOIKOI_START; }

// The voice first, then the sound effect waited for, then the timed wait;
// a click ends each of them, one click for one. The sound effect is left to
// its own step: the match-end jingle starts together with the last line and
// must still be heard after that line.
bool KoikoiGame::HoldForWaits() {
  // Muting matters only while something is waited for; most frames wait for
  // nothing and ask the scene nothing.
  if (waitVoice == 0) {
    // nothing to wait for
  } else if (scene_.talk->IsVoiceMuted()) {
    waitVoice = 0;
  } else {
    if (scene_.talk->IsNpcVoicePlaying()) {
      if (!scene_.input->ConsumeClick()) return true;
      // The balloon goes; the voice is left to finish.
      DebugPrintf("CKoikoi::controlWait() : voice playback interrupted\n");
      scene_.talk->EraseBalloon(true);
    } else {
      if (scene_.talk->IsBalloonTimed() && scene_.talk->IsBalloonOpen()) {
        if (!scene_.input->ConsumeClick()) return true;
        scene_.talk->EraseBalloon(false);
      } else if (!scene_.talk->IsBalloonTimed()) {
        scene_.talk->EraseBalloon(false);
      }
      DebugPrintf("CKoikoi::controlWait() : voice playback completed\n");
    }
    waitVoice = 0;
    scene_.clocks->ClearWaitCounter();
  }

  if (seWaited == KoikoiSound::kNone) {
    // nothing to wait for
  } else if (scene_.sounds->IsSEMuted()) {
    seWaited = KoikoiSound::kNone;
  } else {
    DebugPrintf("CKoikoi::controlWait() : wait se in :\n");
    if (scene_.sounds->IsSoundPlaying(seWaited)) {
      if (!scene_.input->ConsumeClick()) {
        DebugPrintf("waiting...\n");
        return true;
      }
      scene_.sounds->StopSound(seWaited);
      DebugPrintf("CKoikoi::controlWait() : voice se interrupted\n");
      scene_.clocks->ClearWaitCounter();
    } else {
      DebugPrintf("CKoikoi::controlWait() : se playback completed\n");
    }
    seWaited = KoikoiSound::kNone;
  }

  if (scene_.clocks->WaitCounter() > 0) {
    if (!scene_.input->ConsumeClick()) return true;
    scene_.clocks->ClearWaitCounter();
    return false;
  }
  return false;
}
