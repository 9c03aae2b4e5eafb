// Opens the backlog of a story on a headless engine and browses it the ways a
// player can (wheel, keys, clicks on and beside the gauge, a drag), then
// closes it: each entry a load gave is drawn through the panel and its text
// drawer. The engine should wait for a click when this is called; the moves
// come from `moves`, so a fuzz input also chooses how it is browsed.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/Win32Types.h"
#include "runtime/base/CMultimediaTimer.h"
#include "story/engine/Backlog.h"
#include "story/engine/ScriptEngine.h"
#include "tests/story/message/PanelFixture.h"

namespace fuzz_files {

inline void BrowseBacklog(ScriptEngine& engine, CMultimediaTimer& timer, const uint8_t* moves, size_t count) {
  auto pass = [&] {
    engine.Exec(-1);
    timer.Advance(10);
  };
  for (int n = 0; n < 50 && engine.GetState() != SEST_WAITCLICK; ++n) pass();
  if (engine.GetState() != SEST_WAITCLICK || engine.GetBacklog().Count() == 0) return;
  engine.OnMouseWheel(0, 0, 120);
  pass();
  pass();
  static const uint8_t kDefault[] = {0, 0, 1, 2, 3, 4, 5, 6, 7, 8, 0, 1};
  if (count == 0) {
    moves = kDefault;
    count = sizeof kDefault;
  }
  const int32_t gx = Backlog::kGaugeX + Backlog::kTrack.left, gy = Backlog::kGaugeY + Backlog::kTrack.top;
  for (size_t i = 0; i < count && i < 32 && engine.GetState() == SEST_BACKLOG; ++i) {
    switch (moves[i] % 10) {
      case 0: engine.OnMouseWheel(0, 0, 120); break;
      case 1: engine.OnMouseWheel(0, 0, -120); break;
      case 2: engine.OnKeyDown(VK_PRIOR, 0); break;
      case 3: engine.OnKeyDown(VK_NEXT, 0); break;
      case 4: engine.OnKeyDown(VK_HOME, 0); break;
      case 5: engine.OnKeyDown(VK_END, 0); break;
      case 6: engine.OnMouseAction(gx + 2, gy + 1, 1); break;  // above the thumb
      case 7: engine.OnMouseAction(gx + 2, gy + 130, 1); break;  // below it
      case 8:  // a drag of the thumb, then its release
        engine.OnMouseAction(gx + 4, gy + (moves[i] >> 4) * 8, 1);
        engine.OnMouseMove(gx + 4, gy + (moves[i] >> 1) % 140);
        engine.OnMouseAction(gx + 4, gy + 70, 0);
        break;
      default: engine.OnMouseAction(400, 300, 1); break;  // replays the row under the pointer
    }
    pass();
  }
  engine.OnKeyDown(VK_ESCAPE, 0);
  for (int n = 0; n < 8; ++n) pass();
}

}  // namespace fuzz_files
