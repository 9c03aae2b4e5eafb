// The card table as the drawing layer draws on it: cards, the deck card,
// marks, names, numbers and the hints for the player, at screen points of
// the 800x600 frame (KoikoiLayout.h). The table on screen implements it
// over its own pictures, the headless host over a recording. Main thread
// only; nothing blocks.
#pragma once
#include "koikoi/game/KoikoiInstruction.h"
#include "koikoi/rules/CFuda.h"
#include "platform/Geometry.h"

// The two yaku-mark pictures: complete and in reach.
enum class YakuMarkColour : int { kRed = 0, kBlue = 1 };

class KoikoiTableDrawing {
 public:
  virtual ~KoikoiTableDrawing() = default;

  // False when the table is drawn nowhere (a headless host that records
  // nothing); the drawing layer then leaves out the table's pictures, and
  // only them: buttons, sounds, waits and panels are asked for as always.
  virtual bool PaintsTable() const { return true; }
  virtual Point CardSize() const = 0;
  virtual Point SmallCardSize() const = 0;

  // The whole table, or one rectangle of it.
  virtual void ClearTable() = 0;
  virtual void ClearTable(const Rectangle& area) = 0;
  virtual void DrawTableCard(bool hidden, const CFuda& card, int x, int y, bool darken, bool faceDown) = 0;
  virtual void DrawCardOnTable(int x, int y, const CFuda& card, bool darken, bool selected, bool faceDown,
                               bool shadow) = 0;
  virtual void ClearCardOnTable(int x, int y, bool withShadow) = 0;
  virtual void DrawSmallCardOnTable(int x, int y, const CFuda& card) = 0;
  virtual void DrawDeckCard(const CFuda& card) = 0;
  virtual void ClearDeckCard() = 0;
  virtual void DrawOyaMark(int x, int y, bool show) = 0;
  virtual void DrawMonthLabelOnTable(int x, int y, int month, bool blend) = 0;
  // Name rows, here and in the panels: 0 the player, 1..11 the opponent by
  // number, -1 no name (an unknown opponent).
  virtual void DrawPlayerNameOnTable(int x, int y, int row, bool blend) = 0;
  // Right-aligned at x; returns the width drawn.
  virtual int DrawScoreOnTable(int x, int y, int value, bool blend, bool withUnit, int size) = 0;
  virtual void DrawChaffCountOnTable(int x, int y, int count, bool blend) = 0;
  // A negative row clears the place.
  virtual void DrawYakuMarkOnTable(int x, int y, int row, YakuMarkColour colour) = 0;

  // The instruction strip while the game waits for the player's hand card or
  // field card, hidden otherwise; the pointer above a field card the player
  // may choose. A host that shows nothing leaves them out.
  virtual void ShowInstruction(Instruction) {}
  virtual void ShowCardGuide(const Rectangle& card, bool show) {}
};
