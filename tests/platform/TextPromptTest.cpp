// The prompt's byte limit keeps characters whole, and the headless prompt
// answers from its script as the real one would.
#include <gtest/gtest.h>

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

}  // namespace
