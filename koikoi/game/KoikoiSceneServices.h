// Everything the card game asks of its scene, one small interface per
// concern: clicks and card buttons, waits and clocks, sound effects, the
// opponent's talk, the drawing on the table, flying cards and the modal
// panels. The state machine and the drawing layer call these and nothing
// else of the scene. On screen the card-game scene answers input, clocks,
// talk and panels, its table the drawing, its movers the flights and its
// clips the sounds; the headless host answers all of them over a recording.
//
// A plain set of views: whoever builds it keeps every part alive for the
// match. No call blocks: a wait only loads the wait counter, a panel or a
// moving card only holds the scene's next call of the state machine. Main
// thread only.
#pragma once
#include "koikoi/game/KoikoiCardMotion.h"
#include "koikoi/game/KoikoiClocks.h"
#include "koikoi/game/KoikoiInput.h"
#include "koikoi/game/KoikoiOpponentTalk.h"
#include "koikoi/game/KoikoiPanels.h"
#include "koikoi/game/KoikoiSounds.h"
#include "koikoi/game/KoikoiTableDrawing.h"

struct KoikoiSceneServices {
  KoikoiInput* input = nullptr;
  KoikoiClocks* clocks = nullptr;
  KoikoiSounds* sounds = nullptr;
  KoikoiOpponentTalk* talk = nullptr;
  KoikoiTableDrawing* table = nullptr;
  KoikoiCardMotion* motion = nullptr;
  KoikoiPanels* panels = nullptr;
};
