#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/DebugOutput.h"

TEST(DebugOutput, LongLinesAreCutAt255Characters) {
  std::vector<std::string> lines;
  debug_output::SetSink([&](const std::string& line) { lines.push_back(line); });
  std::string longText(1000, 'x');
  DebugPrintf("%s\n", longText.c_str());
  DebugPrintf("Scene::Init() is called.\n");
  debug_output::SetSink(nullptr);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].size(), 255u);
  EXPECT_EQ(lines[1], "Scene::Init() is called.\n");
}
