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

KoikoiGame::KoikoiGame(CKoikoiDraw* draw, KoikoiSceneServices* scene, RandomSource* random)
    : CKoikoi(draw, random), draw_(draw), scene_(scene) {}

void KoikoiGame::Wait(int milliseconds) { draw_->KoikoiWait(milliseconds, 0); }

int KoikoiGame::control() {
  const bool log = debug_output::Enabled();
  if (state == KOIKOI_FINISH_THISGAME) {
    if (log) DebugPrintf("%s\n", KoikoiStateName(state));
    scene_->ConsumeClick();
    return 1;
  }
  if (log && state != OP_CHOOSINGTEFUDA) DebugPrintf("%s\n", KoikoiStateName(state));
  Step();
  scene_->ConsumeClick();
  return 0;
}

void KoikoiGame::Step() {
  bool wait = false;
  switch (state) {
    case KOIKOI_START:
      Deal();
      draw_->startGame2P();
      draw_->initKubari();
      state = KOIKOI_KUBARI;
      break;
    case KOIKOI_KUBARI:
      if (!draw_->KoikoiKubari()) break;
      for (int p = 0; p <= lastPlayer; ++p) {
        if (IsComputer(p)) SayNpcMessage(p, NpcMessage::kDealt);
      }
      state = KOIKOI_CHECK_TEYAKU;
      break;
    case KOIKOI_CHECK_TEYAKU:
      state = CheckTeyaku() ? KOIKOI_INITIAL_TEYAKU : KOIKOI_INITIAL_CHOOSINGTEFUDA;
      break;
    case KOIKOI_INITIAL_TEYAKU:
      draw_->InitialTeyakuKoikoi();
      state = KOIKOI_DISPLAY_TEYAKU;
      break;
    case KOIKOI_DISPLAY_TEYAKU:
      Wait(kDecisionWait);
      state = KOIKOI_INITIAL_SCOREBOOK;
      break;
    case KOIKOI_INITIAL_CHOOSINGTEFUDA:
      draw_->InitialChoiceTefuda();
      scene_->ResetIdleClock();
      state = OP_CHOOSINGTEFUDA;
      break;
    case OP_CHOOSINGTEFUDA:
      if (handCount[current] == 0) {
        phase ^= 1;
        state = KOIKOI_PULL_YAMAFUDA;
      } else if (draw_->ChoosingTefuda(&wait)) {
        state = KOIKOI_CHECK_TORIFUDA;
      } else if (!IsComputer(current) && scene_->IdleClock() > kIdleTicks && Random().Next() % kIdleChance == 0) {
        for (int p = 0; p <= lastPlayer; ++p) {
          if (IsComputer(p)) SayNpcMessage(p, NpcMessage::kIdle);
        }
        scene_->ResetIdleClock();
      }
      break;
    case KOIKOI_PULL_YAMAFUDA:
      draw_->pullYamafuda();
      Wait(kPlayWait);
      state = KOIKOI_CHECK_TORIFUDA;
      break;
    case KOIKOI_CHECK_TORIFUDA: {
      int r = draw_->Check_Torifuda(&wait);
      bool choice = (r & (kThreeBit | kEqualPairBit)) == 0 && r > 1;
      state = choice && !IsComputer(current) ? KOIKOI_INITIAL_CHOOSING : KOIKOI_ACTION_TORIFUDA;
      break;
    }
    case KOIKOI_INITIAL_CHOOSING:
      draw_->InitialChoosing();
      state = OP_CHOOSING;
      break;
    case OP_CHOOSING:
      if (draw_->NowChoosing()) state = KOIKOI_AFTER_CHOOSING;
      break;
    case KOIKOI_AFTER_CHOOSING:
      draw_->AfterChoosing();
      state = KOIKOI_ACTION_TORIFUDA;
      break;
    case KOIKOI_ACTION_TORIFUDA:
      draw_->eraseKirifuda();
      draw_->drawKirifuda();
      state = KOIKOI_ACTION_TORIFUDA_AFTER;
      break;
    case KOIKOI_ACTION_TORIFUDA_AFTER:
      draw_->moveKirifuda();
      Wait(kPlayWait);
      state = KOIKOI_UPDATE_AFTERACTION;
      break;
    case KOIKOI_UPDATE_AFTERACTION:
      draw_->UpdateAfterAction();
      state = KOIKOI_UPDATE_AFTERACTION_A;
      break;
    case KOIKOI_UPDATE_AFTERACTION_A:
      draw_->UpdateTefudaAndTorifuda();
      state = KOIKOI_UPDATE_AFTERACTION_B;
      break;
    case KOIKOI_UPDATE_AFTERACTION_B:
      if (draw_->LastPlayCaptured()) Wait(kPlayWait);
      state = KOIKOI_NEXTACTIONSIDE;
      break;
    case KOIKOI_NEXTACTIONSIDE:
      phase ^= 1;
      if (phase == 1) {
        CheckReachorStopMessage(&wait);
        state = KOIKOI_PULL_YAMAFUDA;
      } else {
        draw_->UpdateAnyoneYaku();
        if (CheckReachorStopMessage(&wait)) waitVoice = 1;
        state = KOIKOI_CHECK_YAKU;
      }
      break;
    case KOIKOI_CHECK_YAKU:
      if (CheckYaku(current) == 0) {
        state = KOIKOI_NEXTPLAYER;
      } else {
        state = IsComputer(current) ? KOIKOI_INITIAL_NPCYAKU : KOIKOI_INITIAL_ISBREAKGAME;
      }
      break;
    case KOIKOI_NEXTPLAYER:
      NextPlayer();
      state = IsHandsExhausted() ? KOIKOI_INITIAL_SCOREBOOK : KOIKOI_INITIAL_CHOOSINGTEFUDA;
      break;
    case KOIKOI_INITIAL_NPCYAKU:
      draw_->drawYakuWindow(-1);
      state = KOIKOI_DISPLAY_NPCYAKU;
      break;
    case KOIKOI_DISPLAY_NPCYAKU:
      if (draw_->IsBreakGame(-1) == KoikoiDecision::kPending) break;
      Wait(kDecisionWait);
      state = KOIKOI_NPC_ISBREAKGAME;
      break;
    case KOIKOI_NPC_ISBREAKGAME:
      state = draw_->Decider(current).IsBreakGame() ? KOIKOI_INITIAL_SCOREBOOK : KOIKOI_NEXTPLAYER;
      break;
    case KOIKOI_INITIAL_ISBREAKGAME:
      draw_->drawYakuWindow(0);
      state = KOIKOI_ISBREAKGAME;
      break;
    case KOIKOI_ISBREAKGAME: {
      const KoikoiDecision d = draw_->IsBreakGame(-1);
      if (d == KoikoiDecision::kKoikoi) {
        koikoiCalled[current] = 1;
        for (int p = 0; p <= lastPlayer; ++p) {
          if (IsComputer(p)) SayNpcMessage(p, NpcMessage::kHumanKoikoi);
        }
        Wait(kDecisionWait);
        state = KOIKOI_NEXTPLAYER;
      } else if (EndsMonth(d)) {
        // A confirm ends the month as the computer's stop does.
        for (int p = 0; p <= lastPlayer; ++p) {
          if (IsComputer(p)) SayNpcMessage(p, NpcMessage::kHumanStop);
        }
        Wait(kDecisionWait);
        state = KOIKOI_INITIAL_SCOREBOOK;
      }
      break;
    }
    case KOIKOI_INITIAL_SCOREBOOK:
      ScoreMonth();
      draw_->InitialScoreBoard();
      if (month == monthsToPlay - 1) Wait(kLastMonthWait);
      state = KOIKOI_DISPLAY_SCOREBOOK;
      break;
    case KOIKOI_DISPLAY_SCOREBOOK:
      draw_->IsKakunin();
      state = KOIKOI_FINISH_ONEGAME;
      break;
    case KOIKOI_FINISH_ONEGAME:
      state = FinishOneGame() ? KOIKOI_FINISH_THISGAME : KOIKOI_START;
      break;
    case OP_OYAKIME:
      draw_->controlOyakime();
      state = KOIKOI_START;
      break;
    default:
      DebugPrintf("CKoikoi::control() : unknown state %d\n", state);
      break;
  }
}

// The voice first, then the sound effect waited for, then the timed wait;
// a click ends each of them, one click for one. The sound effect is left to
// its own step: the match-end jingle starts together with the last line and
// must still be heard after that line.
bool KoikoiGame::HoldForWaits() {
  // Muting matters only while something is waited for; most frames wait for
  // nothing and ask the scene nothing.
  if (waitVoice == 0) {
    // nothing to wait for
  } else if (scene_->IsVoiceMuted()) {
    waitVoice = 0;
  } else {
    if (scene_->IsNpcVoicePlaying()) {
      if (!scene_->ConsumeClick()) return true;
      // The balloon goes; the voice is left to finish.
      DebugPrintf("CKoikoi::controlWait() : voice playback interrupted\n");
      scene_->EraseBalloon(true);
    } else {
      if (scene_->IsBalloonTimed() && scene_->IsBalloonOpen()) {
        if (!scene_->ConsumeClick()) return true;
        scene_->EraseBalloon(false);
      } else if (!scene_->IsBalloonTimed()) {
        scene_->EraseBalloon(false);
      }
      DebugPrintf("CKoikoi::controlWait() : voice playback completed\n");
    }
    waitVoice = 0;
    scene_->ClearWaitCounter();
  }

  if (seWaited == KoikoiSound::kNone) {
    // nothing to wait for
  } else if (scene_->IsSEMuted()) {
    seWaited = KoikoiSound::kNone;
  } else {
    DebugPrintf("CKoikoi::controlWait() : wait se in :\n");
    if (scene_->IsSoundPlaying(seWaited)) {
      if (!scene_->ConsumeClick()) {
        DebugPrintf("waiting...\n");
        return true;
      }
      scene_->StopSound(seWaited);
      DebugPrintf("CKoikoi::controlWait() : voice se interrupted\n");
      scene_->ClearWaitCounter();
    } else {
      DebugPrintf("CKoikoi::controlWait() : se playback completed\n");
    }
    seWaited = KoikoiSound::kNone;
  }

  if (scene_->WaitCounter() > 0) {
    if (!scene_->ConsumeClick()) return true;
    scene_->ClearWaitCounter();
    return false;
  }
  return false;
}
