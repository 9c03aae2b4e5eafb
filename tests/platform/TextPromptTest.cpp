// The prompt's byte limit keeps characters whole, its edit line selects the
// text it starts with as desktop fields do, and the headless prompt answers
// from its script as the real one would.
#include <gtest/gtest.h>

#include "platform/PromptLine.h"
#include "platform/TextPrompt.h"
#include "platform/headless/HeadlessTextPrompt.h"

namespace {

TEST(TextPrompt, TheLimitNeverSplitsADoubleByteCharacter) {
  std::string line(97, 'a');
  EXPECT_FALSE(platform::AppendWithinBytes(line, "\x82\xA0\x82\xA2", 99));
  EXPECT_EQ(line, std::string(97, 'a') + "\x82\xA0");
  EXPECT_FALSE(platform::AppendWithinBytes(line, "b", 99));
  EXPECT_EQ(line.size(), 99u);
  platform::RemoveLastCharacter(line);
  EXPECT_EQ(line, std::string(97, 'a'));
  platform::RemoveLastCharacter(line);
  EXPECT_EQ(line.size(), 96u);
  std::string empty;
  platform::RemoveLastCharacter(empty);
  EXPECT_EQ(empty, "");
}

TEST(TextPrompt, TheHeadlessPromptAnswersInOrderThenCancels) {
  platform::HeadlessTextPrompt prompt;
  prompt.answers = {std::string(120, 'x'), std::nullopt};
  EXPECT_EQ(prompt.Ask("label", "start", 99, nullptr), std::string(99, 'x'));
  EXPECT_EQ(prompt.Ask("label", "", 99, nullptr), std::nullopt);
  EXPECT_EQ(prompt.Ask("label", "", 99, nullptr), std::nullopt);
  ASSERT_EQ(prompt.shown.size(), 3u);
  EXPECT_EQ(prompt.shown[0].initial, "start");
}

// Saving over a slot starts the comment with the old one: typing replaces it.
TEST(PromptLine, TheTextGivenToStartWithIsSelectedAndTypingReplacesIt) {
  const std::string old = "\x83\x65\x83\x58\x83\x67";  // テスト
  struct Step {
    const char* name;
    void (*act)(platform::PromptLine&);
    const char* text;
    bool selected;
  };
  const Step typed[] = {
      {"typing", [](platform::PromptLine& l) { l.Type("ab"); }, "ab", false},
      {"Backspace", [](platform::PromptLine& l) { l.Backspace(); }, "", false},
      {"the input method", [](platform::PromptLine& l) { l.StartComposing(); }, "", false},
      {"a caret key, then typing", [](platform::PromptLine& l) { l.Deselect(); l.Type("ab"); },
       "\x83\x65\x83\x58\x83\x67" "ab", false},
      {"Ctrl+A, then typing", [](platform::PromptLine& l) { l.SelectAll(); l.Type("c"); }, "c", false},
      {"nothing typed yet", [](platform::PromptLine&) {}, "\x83\x65\x83\x58\x83\x67", true},
  };
  for (const Step& step : typed) {
    platform::PromptLine line(old, 99);
    ASSERT_TRUE(line.Selected()) << step.name;
    step.act(line);
    EXPECT_EQ(line.Text(), step.text) << step.name;
    EXPECT_EQ(line.Selected(), step.selected) << step.name;
  }
}

TEST(PromptLine, WithoutSelectionTypingGoesOnAndBackspaceTakesOneCharacter) {
  platform::PromptLine line("", 4);
  EXPECT_FALSE(line.Selected());
  line.SelectAll();  // nothing to select
  EXPECT_FALSE(line.Selected());
  line.Type("\x82\xA0");  // あ
  line.Type("b");
  EXPECT_EQ(line.Text(), "\x82\xA0" "b");
  line.Type("\x82\xA2");  // い: one byte too many, dropped whole
  EXPECT_EQ(line.Text(), "\x82\xA0" "b");
  line.Backspace();
  EXPECT_EQ(line.Text(), "\x82\xA0");
  line.SelectAll();
  line.Backspace();
  EXPECT_EQ(line.Text(), "");
  // A start longer than the limit is cut at a whole character, and selected.
  platform::PromptLine cut("\x82\xA0\x82\xA2\x82\xA4", 5);
  EXPECT_EQ(cut.Text(), "\x82\xA0\x82\xA2");
  EXPECT_TRUE(cut.Selected());
}

}  // namespace
