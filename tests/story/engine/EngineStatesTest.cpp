// Which of the engine's states let the faces on the stage move.
#include <gtest/gtest.h>

#include "story/engine/ScriptEngine.h"

namespace {

TEST(EngineStates, FacesMoveWhileTheStoryRunsAndWhileTheBacklogIsOpen) {
  struct Case {
    ScriptEngineState state;
    bool animate;
  };
  const Case cases[] = {
      {.state = SEST_RUN, .animate = true},
      {.state = SEST_INLINE_PAUSE, .animate = true},
      {.state = SEST_INLINE_WAITVOICE, .animate = true},
      {.state = SEST_INLINE_WAIT, .animate = true},
      {.state = SEST_TYPING, .animate = true},
      {.state = SEST_WAIT, .animate = true},
      {.state = SEST_WAITTIMER, .animate = true},
      {.state = SEST_WAITSCROLL, .animate = true},
      {.state = SEST_SELECT, .animate = true},
      {.state = SEST_WAITCLICK, .animate = true},
      // The backlog lies over the stage, whose faces go on moving under it.
      {.state = SEST_BACKLOG_ENTER, .animate = true},
      {.state = SEST_BACKLOG, .animate = true},
      {.state = SEST_BACKLOG_EXIT, .animate = true},
      {.state = SEST_TRANSITION, .animate = false},
      {.state = SEST_PANEL_CHANGE, .animate = false},
      {.state = SEST_PANEL_FINISH, .animate = false},
      {.state = SEST_RESUME, .animate = false},
  };
  for (const Case& c : cases) EXPECT_EQ(FacesAnimate(c.state), c.animate) << c.state;
}

}  // namespace
