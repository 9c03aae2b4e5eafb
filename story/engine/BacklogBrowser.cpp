/*
 * Input only stores requests (rows, a page, a jump). Move turns them into a cursor, pointer_ for
 * the entry and row_ inside a page, and reports whether browsing ends or the voice must stop.
 * Moves set redraw_; BeginDraw clears it, settles row_ and ties the replay to the entry's number,
 * after which NextReplay hands out voices until replayDone_. SetUp comes before the gauge calls,
 * since ShowGauge ignores a layer that is not in the list.
 */
#include "story/engine/BacklogBrowser.h"

#include <algorithm>

#include "platform/DebugOutput.h"
#include "platform/Window.h"
#include "runtime/archive/ArchiveId.h"
#include "runtime/display/LayerList.h"
#include "runtime/display/MainWindow.h"
#include "story/engine/Backlog.h"
#include "story/engine/BacklogEntry.h"

namespace {

constexpr ArchiveId kSystemArchive = ArchiveId::kSystem;
constexpr const char* kGaugePicture = "backlogGauge.png";
constexpr const char* kBallPicture = "ball.png";
// The plain bar shown when the gauge picture is missing.
constexpr int32_t kPlainGaugeWidth = 18;
// Large enough to hold Backlog::kTrack, which ends at 16 across and 141 down.
constexpr int32_t kPlainGaugeHeight = 144;
constexpr COLORREF kPlainGaugeColour = 0x0000FF;

}  // namespace

void BacklogBrowser::SetUp(Backlog& backlog) {
  captured_ = false;
  rowDelta_ = pageDelta_ = 0;
  jump_ = pointer_ = -1;
  redraw_ = false;
  replayRow_ = 0;
  replayEntryNumber_ = -1;

  if (!gaugeImage_.Load(kSystemArchive, kGaugePicture, true)) {
    gaugeImage_.Create(kPlainGaugeWidth, kPlainGaugeHeight, 32);
    gaugeImage_.ClearToColor(kPlainGaugeColour);
  }
  gaugeCanvas_.Release();
  if (gaugeImage_.IsValid()) gaugeCanvas_.Create(gaugeImage_.Width(), gaugeImage_.Height(), 32);
  ballImage_.Release();
  ballImage_.Load(kSystemArchive, kBallPicture, true);

  Layer& layer = gaugeLayer_;
  // Taken out first, so that a second SetUp does not list the layer twice.
  if (layerList) layerList->Remove(&layer);
  layer.SetUp(&gaugeCanvas_,
              {.priority = Backlog::kGaugePriority, .at = {Backlog::kGaugeX, Backlog::kGaugeY}, .shown = false});
  if (layerList) layerList->Add(&layer);
  // These point into this object, so the backlog may use its gauge only while the browser lives.
  backlog.SetGauge(&gaugeImage_, &ballImage_, &layer);
}

void BacklogBrowser::Open(int newest) {
  pointer_ = newest;
  redraw_ = true;
  row_ = -1;
  replayRow_ = 0;
  replayEntryNumber_ = -1;
}

// ---- Moves ----

void BacklogBrowser::RestartReplay() {
  replayDone_ = false;
  // Holds NextReplay back until BeginDraw, finding replayEntryNumber_ at -1, starts from row 0.
  replayRow_ = -1;
}

void BacklogBrowser::StopAtTop() {
  DebugPrintf("backlog top\n");
  pointer_ = rowDelta_ = row_ = 0;
}

bool BacklogBrowser::MoveRows(const Backlog& backlog, MoveResult& result) {
  const int lastIndex = backlog.Count() - 1;
  const BacklogEntry* e = backlog.Entry(pointer_);
  auto leaveAtEnd = [&] {
    DebugPrintf("over limit, exit backlog\n");
    result.open = false;
    return false;
  };
  if (!e->IsNovelMode()) {
    // One row an entry.
    if (rowDelta_ == 0) return false;
    const int before = pointer_;
    // The whole delta is spent at once: from entry 3, -5 gives -2, held at 0 below. Should the new
    // entry be a page, it is entered at its first row going down and at its last going up.
    pointer_ += rowDelta_;
    row_ = rowDelta_ > 0 ? 0 : -1;
    rowDelta_ = 0;
    replayEntryNumber_ = -1;
    if (pointer_ < 0) pointer_ = 0;
    if (pointer_ > lastIndex) {
      result.open = false;
      return false;
    }
    if (pointer_ != before) redraw_ = true;
    return false;
  }
  // A page: row by row, into the next or the previous entry at its edges.
  const int rows = e->GetRowCount();
  if (row_ < 0) row_ = rows - 1;
  if (rowDelta_ > 0) {
    if (pointer_ == lastIndex && row_ == rows - 1) return leaveAtEnd();
    redraw_ = true;
    row_ += rowDelta_;
    if (row_ < rows) {
      rowDelta_ = 0;
      return false;
    }
    // Entering the next entry costs one row: on row 2 of 4, asking for 3 gives 5, so 1 is left to
    // take from the next entry's row 0.
    rowDelta_ = row_ - rows;
    ++pointer_;
    row_ = 0;
    replayEntryNumber_ = -1;
    if (pointer_ > lastIndex) return leaveAtEnd();
    RestartReplay();
    result.stopVoice = true;
    return true;
  }
  if (rowDelta_ < 0) {
    if (pointer_ < 1 && row_ < 1) {
      StopAtTop();
      return false;
    }
    redraw_ = true;
    row_ += rowDelta_;
    if (row_ >= 0) {
      rowDelta_ = 0;
      return false;
    }
    // Entering the previous entry costs one row too: from row 1, -3 gives -2, so -1 is left to
    // take from that entry's last row.
    rowDelta_ = row_ + 1;
    --pointer_;
    replayEntryNumber_ = -1;
    // Entry 0 is a place to land on (on its last row), not the top.
    if (pointer_ < 0) {
      StopAtTop();
      return false;
    }
    RestartReplay();
    result.stopVoice = true;
    row_ = -1;
    return true;
  }
  return false;
}

bool BacklogBrowser::MovePageOrJump(const Backlog& backlog) {
  const int lastIndex = backlog.Count() - 1;
  bool moved = false;
  if (jump_ >= 0) {
    pointer_ = std::min(jump_, lastIndex);
    jump_ = -1;
    moved = true;
  } else if (pageDelta_ > 0) {
    if (pointer_ != lastIndex) {
      // Summed in 64 bits so that a large delta cannot overflow before it is clamped. Unlike rows,
      // a page past the newest entry stops there and does not close the backlog.
      pointer_ = static_cast<int>(std::min<int64_t>(int64_t{pointer_} + pageDelta_, lastIndex));
      moved = true;
    }
  } else if (pageDelta_ < 0) {
    // On entry 0 below its first row, this still counts as a move: Move then sets row_ to 0.
    if (pointer_ > 0 || row_ > 0) {
      pointer_ = static_cast<int>(std::max<int64_t>(int64_t{pointer_} + pageDelta_, 0));
      moved = true;
    }
  }
  // A page that cannot move is dropped, not kept for later.
  pageDelta_ = 0;
  return moved;
}

BacklogBrowser::MoveResult BacklogBrowser::Move(const Backlog& backlog) {
  MoveResult result;
  // Ends because each pass uses up what it takes; stopVoice, once set, lasts through the later
  // passes.
  for (;;) {
    if (!backlog.Entry(pointer_)) {
      result.open = false;
      return result;
    }
    if (MoveRows(backlog, result)) continue;
    if (!result.open || !MovePageOrJump(backlog)) return result;
    // Landed on another entry: shown from its top, its replay afresh.
    redraw_ = true;
    row_ = 0;
    replayEntryNumber_ = -1;
    RestartReplay();
    result.stopVoice = true;
  }
}

bool BacklogBrowser::BeginDraw(const BacklogEntry* e) {
  replayDone_ = false;
  redraw_ = false;
  if (!e) return false;
  if (row_ < 0) row_ = std::max(e->GetRowCount() - 1, 0);
  if (replayEntryNumber_ < 0) {
    replayEntryNumber_ = e->GetNumber();
    replayRow_ = 0;
  }
  // False for the page being replayed, so redrawing it for a row move does not cut its voice.
  return !(e->IsNovelMode() && e->GetNumber() == replayEntryNumber_);
}

// ---- Replay ----

std::optional<int> BacklogBrowser::NextReplay(const BacklogEntry& e, bool voicePlaying) {
  if (!e.IsNovelMode()) {
    replayDone_ = true;
    return -1;
  }
  // A page speaks row by row, each row after the voice before has ended.
  if (replayRow_ < 0 || voicePlaying || e.GetNumber() != replayEntryNumber_) return std::nullopt;
  if (replayRow_ >= e.GetRowCount()) {
    DebugPrintf("END AUTOPLAY\n");
    replayDone_ = true;
    // BeginDraw leaves this at -1 while the entry number is unchanged, so a redraw does not start
    // the page's replay again.
    replayRow_ = -1;
    return std::nullopt;
  }
  DebugPrintf("AUTOPLAY %d\n", replayRow_);
  return replayRow_++;
}

void BacklogBrowser::PickRowAt(const BacklogEntry& e, int y) {
  const int n = e.GetRowCount();
  int row = n - 1;
  // With rows at 0, 40 and 80, y 50 picks row 1 and y 200 the last. Starting at 1 gives row 0 to a
  // y above the first row.
  for (int i = 1; i < n; ++i) {
    if (y < e.GetRowPosition(i)) {
      row = i - 1;
      break;
    }
  }
  DebugPrintf("hit %d\n", row);
  row_ = row;
  redraw_ = true;
}

void BacklogBrowser::MarkReplayed(bool page) {
  replayDone_ = true;
  if (page) replayRow_ = -1;
}

// ---- The gauge and the mouse ----

void BacklogBrowser::ShowGauge(bool shown) {
  Layer& layer = gaugeLayer_;
  if (!layerList || layerList->Find(&layer) == layerList->Count() || layer.shown == shown) return;
  // Invalidated while still marked shown; when showing, the flag is set first.
  if (!shown) layerList->Invalidate(&layer, nullptr);
  layer.shown = shown;
  if (shown) layerList->Invalidate(&layer, nullptr);
  layerList->SetChanged(true);
}

void BacklogBrowser::DrawGauge(Backlog& backlog) { backlog.DrawGauge(&gaugeLayer_, pointer_); }

void BacklogBrowser::Capture() {
  if (captured_) return;
  DebugPrintf("begin capture\n");
  captured_ = true;
  if (mainWindow) mainWindow->SetCapture(true);
}

void BacklogBrowser::ReleaseCapture() {
  if (!captured_) return;
  if (mainWindow) mainWindow->SetCapture(false);
  captured_ = false;
}
