#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "koikoi/host/KoikoiHeadlessMatch.h"
#include "koikoi/rules/KoikoiLevels.h"

namespace {

KoikoiHeadlessMatch::Setup ScriptedAgainst(int level, int months, uint32_t seed) {
  KoikoiHeadlessMatch::Setup setup;
  setup.seed = seed;
  setup.months = months;
  setup.levels[1] = level;
  return setup;
}

int Count(const std::vector<std::string>& lines, const std::string& prefix) {
  return static_cast<int>(std::count_if(lines.begin(), lines.end(), [&](const std::string& line) {
    return line.compare(0, prefix.size(), prefix) == 0;
  }));
}

TEST(HeadlessMatch, Smoke) {
  FirstChoicePolicy player;
  KoikoiHeadlessMatch match(ScriptedAgainst(5, 12, 7));
  match.Host().SetPolicy(&player);
  ASSERT_TRUE(match.Run(200000));
  EXPECT_EQ(Count(match.Host().transcript, "panel scorebook"), 12);
  for (size_t i = 0; i < match.Host().transcript.size() && i < 200; ++i) printf("%s\n", match.Host().transcript[i].c_str());
}

}  // namespace
