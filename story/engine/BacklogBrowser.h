// Browsing the backlog: which entry and row are shown, the moves asked by
// the input (rows, pages, a jump), the voice replay of the entry shown, the
// gauge (its pictures, canvas and layer) and the mouse captured by the
// gauge's thumb.
//
// Main thread only. The backlog's entries are the engine's (a view passed
// in); the gauge layer is in the display list from SetUp on. Sound, the panel and the context stay the engine's: a move says when
// the voice must stop, a replay which voice to play.
#pragma once
#include <cstdint>
#include <optional>

#include "runtime/display/Layer.h"
#include "runtime/image/CImage.h"

class Backlog;
class BacklogEntry;

class BacklogBrowser {
 public:
  BacklogBrowser() = default;
  BacklogBrowser(const BacklogBrowser&) = delete;
  BacklogBrowser& operator=(const BacklogBrowser&) = delete;

  // A click on the gauge's track pages this many entries.
  static constexpr int32_t kPage = 50;

  // At rest, the gauge's pictures loaded (a plain bar without its picture)
  // and its layer registered, hidden; the backlog is told of the gauge.
  void SetUp(Backlog& backlog);

  int Pointer() const { return pointer_; }
  // The row of a page shown; -1 until the page is drawn (its last row).
  int Row() const { return row_; }
  // Opens on the newest entry (index newest).
  void Open(int newest);
  // Drops the rows still asked for (the backlog closed).
  void Close() { rowDelta_ = 0; }

  // The moves asked for by the input, taken by the next Move.
  int RowsAsked() const { return rowDelta_; }
  void AskRows(int delta) { rowDelta_ = delta; }
  void AddRows(int delta) { rowDelta_ += delta; }
  void AskPage(int delta) { pageDelta_ = delta; }
  // An entry index; past the newest means the newest.
  void AskJump(int index) { jump_ = index; }

  struct MoveResult {
    // False when a move went past the newest entry: the backlog closes.
    bool open = true;
    // The entry shown changed: the voice playing is no longer its.
    bool stopVoice = false;
  };
  // Takes the rows, then a jump or a page, until the cursor stands.
  MoveResult Move(const Backlog& backlog);
  // The entry shown must be drawn again.
  bool RedrawAsked() const { return redraw_; }
  // The entry shown (null when there is none) is being drawn: its replay
  // starts afresh. True when the entry's voice is not the one being replayed
  // (the engine stops it).
  bool BeginDraw(const BacklogEntry* e);

  // The voice to play now, if any: nullopt, -1 for the whole entry's voice,
  // or the row of a page whose voice comes next (each after the one before ended).
  bool ReplayDone() const { return replayDone_; }
  std::optional<int> NextReplay(const BacklogEntry& e, bool voicePlaying);
  // A click on a page picks the row under y (and has it drawn).
  void PickRowAt(const BacklogEntry& e, int y);
  // The shown entry's voice was played at the player's asking: no replay follows.
  void MarkReplayed(bool page);

  // The gauge.
  void ShowGauge(bool shown);
  void DrawGauge(Backlog& backlog);
  Layer* GaugeLayer() { return &gaugeLayer_; }

  // The thumb's drag keeps the mouse.
  bool IsCaptured() const { return captured_; }
  void Capture();
  void ReleaseCapture();

 private:
  // One pass of the row moves; true when the entry shown changed and the rows
  // left go on in it.
  bool MoveRows(const Backlog& backlog, MoveResult& result);
  // A jump or a page; true when it moved the cursor.
  bool MovePageOrJump(const Backlog& backlog);
  // A new entry on show: its replay starts again from its first row.
  void RestartReplay();
  void StopAtTop();

  int pointer_ = -1;
  int row_ = 0;
  int rowDelta_ = 0;
  int pageDelta_ = 0;
  int jump_ = -1;
  bool redraw_ = false;
  bool replayDone_ = false;
  int replayRow_ = 0;
  int replayEntryNumber_ = -1;
  bool captured_ = false;
  // The gauge: its picture, the canvas the backlog draws it into, the thumb,
  // and the layer showing the canvas.
  CImage gaugeImage_, gaugeCanvas_, ballImage_;
  Layer gaugeLayer_;
};
