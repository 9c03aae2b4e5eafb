// What the rules call outside themselves: the drawing layer and the running
// card-game scene. Nothing here blocks; a wait or a line only asks the scene,
// which holds the state machine while it lasts. The game holds the link as a
// view for the match; the scene (or a test's recorder) owns it.
#pragma once
#include "koikoi/rules/KoikoiSound.h"
#include "koikoi/rules/NpcMessage.h"

class KoikoiSceneLink {
 public:
  virtual ~KoikoiSceneLink() = default;

  // Starts a card-game wait of the given milliseconds (the flag is ignored).
  virtual void KoikoiWait(int milliseconds, int flag) = 0;
  // Plays a sound effect (the flag: loop when non-zero).
  virtual void KoikoiVoice(KoikoiSound sound, int flag) = 0;
  // Lets computer seat npc speak a message; the game itself sets its
  // wait-for-voice byte after the call.
  virtual int DisplayNpcMessage(int npc, NpcMessage message, int always) = 0;
  // Removes and re-places the sprites of a player's hand (mask: 0 = the whole
  // hand).
  virtual void redrawTefuda(int who, int mask) = 0;
  // Start of a match: the drawing layer builds its layout, then draws the
  // dealer-decision cards from the deck and opens its panel.
  virtual void initGame() = 0;
  virtual void initOyakime() = 0;
};
