// The message on show on its own: which read mark a new message makes due,
// its typing speed, what it adds to the backlog, the escapes' flags and the
// snapshot a save writes.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "runtime/stores/Parameters.h"
#include "runtime/stores/quillmoFDParameters.h"
#include "story/engine/Backlog.h"
#include "story/engine/ShownMessage.h"
#include "story/script/ScriptEngineContext.h"
#include "tests/support/TempDir.h"

namespace {

TEST(ShownMessage, ANewNumberMakesTheReadMarkOfTheMessageItReplacesDue) {
  struct Case {
    int shown;  // -1: none shown yet, or a message with rejected words
    int next;
    int due;
  };
  const Case cases[] = {
      {.shown = -1, .next = 3, .due = -1},  // the first message
      {.shown = 3, .next = 4, .due = 3},
      {.shown = 0, .next = 1, .due = 0},    // message 0 is a message
      {.shown = 3, .next = 3, .due = -1},   // the same message again
      {.shown = 4, .next = -1, .due = 4},
      {.shown = -1, .next = -1, .due = -1},
  };
  for (const Case& c : cases) {
    ShownMessage m;
    if (c.shown != -1) {
      EXPECT_EQ(m.Show(c.shown, "", "", "", false), -1);
    }
    EXPECT_EQ(m.Show(c.next, "v.ogg", "灯里", "一", true), c.due) << c.shown << " then " << c.next;
    EXPECT_EQ(m.Number(), c.next);
    EXPECT_EQ(m.Voice(), "v.ogg");
    EXPECT_EQ(m.Speaker(), "灯里");
    EXPECT_EQ(m.Text(), "一");
    EXPECT_TRUE(m.IsRead());
  }
}

// A chained or loaded script starts with nothing of the old one's message.
TEST(ShownMessage, ForgettingDropsTheNumberTheWordsAndTheSnapshot) {
  ShownMessage m;
  m.KeepSnapshot(std::make_unique<ScriptEngineContext>());
  m.Show(7, "v.ogg", "灯里", "一", true);
  ASSERT_NE(m.Snapshot(), nullptr);
  m.Forget();
  EXPECT_EQ(m.Number(), -1);
  EXPECT_EQ(m.Voice(), "");
  EXPECT_EQ(m.Speaker(), "");
  EXPECT_EQ(m.Text(), "");
  EXPECT_EQ(m.Snapshot(), nullptr);
  EXPECT_EQ(m.Show(7, "", "", "", false), -1);  // the old number is no longer due
}

// "messageSpeedRead" for a read message, "messageSpeedTBR" for a new one,
// one glyph every speed / 5 ticks.
TEST(ShownMessage, ATextTypesAtTheSpeedOfItsReadMark) {
  TempDir dir;
  quillmoFDParameters settings(dir.Path());
  Parameters* saved = parameters;
  parameters = &settings;
  struct Case {
    int unreadSpeed, readSpeed;
    bool read;
    int step;
  };
  const Case cases[] = {
      {.unreadSpeed = 50, .readSpeed = 25, .read = false, .step = 10},
      {.unreadSpeed = 50, .readSpeed = 25, .read = true, .step = 5},
      {.unreadSpeed = 4, .readSpeed = 60, .read = false, .step = 0},  // below 5: all at once
      {.unreadSpeed = 14, .readSpeed = 60, .read = false, .step = 2},
  };
  for (const Case& c : cases) {
    settings.SetMessageSpeedTBR(c.unreadSpeed);
    settings.SetMessageSpeedRead(c.readSpeed);
    ShownMessage m;
    m.Show(1, "", "", "一", c.read);
    EXPECT_EQ(m.TypingStep(), c.step) << c.unreadSpeed << " " << c.readSpeed << " " << c.read;
  }
  parameters = nullptr;
  ShownMessage m;
  m.Show(1, "", "", "一", false);
  EXPECT_EQ(m.TypingStep(), 0);  // without settings: all at once
  parameters = saved;
}

TEST(ShownMessage, TheBacklogGetsTheWholeMessageOrItsTextUpToAPause) {
  struct Case {
    int pauses;
    const char* text;
  };
  const Case cases[] = {
      {.pauses = 0, .text = "一\\p二\\p三"},
      {.pauses = 1, .text = "一\\p"},
      {.pauses = 2, .text = "一\\p二\\p"},
      {.pauses = 3, .text = "一\\p二\\p三"},  // more pauses than the text has
  };
  // On the full-screen page, whose entries keep the row each message starts on.
  ScriptEngineContext context;
  context.SetPanelMode(PanelMode::kPage);
  for (const Case& c : cases) {
    Backlog backlog;
    ShownMessage m;
    m.Show(12, "ay01.ogg", "灯里", "一\\p二\\p三", false);
    m.SetRowPosition(96);
    m.AddToBacklog(backlog, c.pauses, &context);
    ASSERT_EQ(backlog.Count(), 1);
    const BacklogEntry* e = backlog.Entry(0);
    ASSERT_EQ(e->GetRowCount(), 1);
    EXPECT_EQ(e->GetRowText(0), c.text) << c.pauses;
    EXPECT_EQ(e->GetRowVoice(0), "ay01.ogg");
    EXPECT_EQ(e->GetRowSpeaker(0), "灯里");
    EXPECT_EQ(e->GetNumber(), 12);
    EXPECT_EQ(e->GetRowPosition(0), 96);
    EXPECT_NE(e->GetContext(), nullptr);
  }
}

TEST(ShownMessage, TheEscapesFlagsAreUsedUpOnce) {
  ShownMessage m;
  m.Show(1, "", "", "一", false);
  EXPECT_FALSE(m.TakeNoWaitAtEnd());
  m.AskNoWaitAtEnd();
  EXPECT_TRUE(m.TakeNoWaitAtEnd());
  EXPECT_FALSE(m.TakeNoWaitAtEnd());
  m.AskNoWaitAtEnd();
  m.CancelNoWaitAtEnd();  // a short wait after "\a"
  EXPECT_FALSE(m.TakeNoWaitAtEnd());

  EXPECT_EQ(m.Pauses(), 0);
  m.CountPause();
  m.CountPause();
  EXPECT_EQ(m.Pauses(), 2);
  m.ForgetPauses();
  EXPECT_EQ(m.Pauses(), 0);
}

}  // namespace
