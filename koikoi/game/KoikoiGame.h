// A koi-koi match as the scene drives it: the rules' state plus the state
// machine. The scene calls controlWait and, when it answers false and no
// panel is open and no card flies, control once per frame. Each control call
// is one step that never blocks; waits, lines and sounds only ask the scene,
// and controlWait holds the machine while they last (a click ends each).
//
// Views of the drawing layer (also the game's scene link) and the scene's
// services; both outlive the game. Main thread only.
#pragma once
#include "koikoi/game/CKoikoiDraw.h"
#include "koikoi/game/KoikoiSceneServices.h"
#include "koikoi/game/KoikoiStates.h"
#include "koikoi/rules/CKoikoi.h"

class KoikoiGame : public CKoikoi {
 public:
  // random may be null: the program's generator.
  KoikoiGame(CKoikoiDraw* draw, const KoikoiSceneServices& scene, RandomSource* random);

  // One step; 0 while the match goes on, 1 once it is over (on every call).
  int control();
  // True while a line, a sound effect or a timed wait holds the machine.
  // Inline: most frames wait for nothing.
  bool controlWait() {
    if (waitVoice == 0 && seWaited == KoikoiSound::kNone && scene_.clocks->WaitCounter() == 0) return false;
    return HoldForWaits();
  }

  CKoikoiDraw& Draw() { return *draw_; }

 private:
  // The step of the current state, which sets the next one.
  void Step();
  // One step per state, in the month's order; each returns the state that
  // follows (its own while it waits for a deal, a choice or an answer).
  KoikoiState Stay() const { return static_cast<KoikoiState>(state); }
  KoikoiState StepStart();
  KoikoiState StepKubari();
  KoikoiState StepCheckTeyaku();
  KoikoiState StepInitialTeyaku();
  KoikoiState StepDisplayTeyaku();
  KoikoiState StepInitialChoosingTefuda();
  KoikoiState StepChoosingTefuda();
  KoikoiState StepPullYamafuda();
  KoikoiState StepCheckTorifuda();
  KoikoiState StepInitialChoosing();
  KoikoiState StepChoosing();
  KoikoiState StepAfterChoosing();
  KoikoiState StepActionTorifuda();
  KoikoiState StepActionTorifudaAfter();
  KoikoiState StepUpdateAfterAction();
  KoikoiState StepUpdateAfterActionA();
  KoikoiState StepUpdateAfterActionB();
  KoikoiState StepNextActionSide();
  KoikoiState StepCheckYaku();
  KoikoiState StepNextPlayer();
  KoikoiState StepInitialNpcYaku();
  KoikoiState StepDisplayNpcYaku();
  KoikoiState StepNpcIsBreakGame();
  KoikoiState StepInitialIsBreakGame();
  KoikoiState StepIsBreakGame();
  KoikoiState StepInitialScoreBook();
  KoikoiState StepDisplayScoreBook();
  KoikoiState StepFinishOneGame();
  KoikoiState StepOyakime();
  // The remark of an idle player's opponent, at random after 10 s.
  void MaybeRemarkOnIdle();
  bool HoldForWaits();
  void Wait(int milliseconds);

  CKoikoiDraw* draw_;
  KoikoiSceneServices scene_;
};
