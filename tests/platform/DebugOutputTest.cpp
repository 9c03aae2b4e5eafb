#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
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

// Run as a child of the test below with the switch set: writes one line.
TEST(DebugOutputChild, WritesOneLine) {
  if (std::getenv("QUILLMO_DEBUG") == nullptr) GTEST_SKIP() << "only as the child of the terminal test";
  DebugPrintf("Scene::Init() : スクリーンセイバー\n");
}

TEST(DebugOutput, TheTerminalGetsUtf8AndTheSinkKeepsShiftJis) {
  std::vector<std::string> lines;
  debug_output::SetSink([&](const std::string& line) { lines.push_back(line); });
  DebugPrintf("Scene::Init() : スクリーンセイバー\n");
  debug_output::SetSink(nullptr);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0], "Scene::Init() : スクリーンセイバー\n");  // literals are Shift-JIS bytes

  const std::string command =
      "QUILLMO_DEBUG=1 /proc/" + std::to_string(::getpid()) +
      "/exe --gtest_filter=DebugOutputChild.WritesOneLine 2>&1 >/dev/null";
  std::FILE* child = ::popen(command.c_str(), "r");
  ASSERT_NE(child, nullptr);
  std::string terminal;
  char chunk[256];
  size_t n;
  while ((n = std::fread(chunk, 1, sizeof chunk, child)) > 0) terminal.append(chunk, n);
  EXPECT_EQ(::pclose(child), 0);
  // The UTF-8 bytes of the same text, written out so that the charset flags do not touch them.
  const std::string utf8 =
      "Scene::Init() : "
      "\xE3\x82\xB9\xE3\x82\xAF\xE3\x83\xAA\xE3\x83\xBC\xE3\x83\xB3\xE3\x82\xBB\xE3\x82\xA4\xE3\x83\x90\xE3\x83\xBC\n";
  EXPECT_EQ(terminal, utf8);
}
