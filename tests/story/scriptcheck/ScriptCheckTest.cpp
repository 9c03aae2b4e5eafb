/*
 * Runs the built scriptcheck tool as a child process on scripts written to a temporary directory,
 * and judges it by its exit status and the text it prints. Each test hands Check a list of names
 * and texts; the first is the script to check, and the others are there for its includes to find.
 * The statuses expected are 0 for a good script, 1 for reported faults and 2 for text that cannot
 * be converted.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "tests/support/TempDir.h"

namespace {

struct Result {
  // Stays -1 when the tool could not be started or did not exit by itself, so it matches none of
  // the expected statuses.
  int status = -1;
  std::string output;
};

// Writes the scripts (UTF-8, as the demo keeps them) and checks the first.
Result Check(const std::vector<std::pair<std::string, std::string>>& scripts) {
  TempDir dir;
  for (const auto& [name, text] : scripts) dir.Write(name, std::vector<uint8_t>(text.begin(), text.end()));
  // Under the address sanitizer the tool's leak report would list the
  // desktop font library's known leaks; the check's own output is what counts.
  const std::string command = "LSAN_OPTIONS=print_suppressions=0 " + std::string(QUILLMO_BINARY_DIR) +
                              "/tools/scriptcheck " + dir.File(scripts.front().first) + " 2>&1";
  Result r;
  // The pipe carries only standard output, so the 2>&1 in the command is what brings error
  // messages into the result.
  FILE* p = popen(command.c_str(), "r");
  if (p == nullptr) return r;
  // A line longer than 511 characters arrives in pieces, which the appending joins again.
  char buffer[512];
  while (std::fgets(buffer, sizeof buffer, p) != nullptr) r.output += buffer;
  // pclose waits for the tool to end and returns a wait status, from which the exit code must
  // still be extracted.
  const int raw = pclose(p);
  r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  return r;
}

// A u8 literal has its own character type in C++20 and does not convert to std::string; the cast
// keeps its bytes unchanged.
std::string Utf8(const char8_t* text) { return reinterpret_cast<const char*>(text); }

TEST(ScriptCheck, AGoodScriptWithIncludesPasses) {
  // Besides plain commands this covers an include spelled in another case than its file, jumps to
  // labels defined further down, and a CRLF line end.
  const Result r = Check({{"main.sc", Utf8(u8".set a = 1\n#include Part.sc\n.if a == 1 done\n; 注釈\n"
                                           u8".message 1 * 花子 こんにちは\n.label done\n.end\n")},
                          {"part.sc", ".label inner\n.goto inner2\n.label inner2\r\n"}});
  EXPECT_EQ(r.status, 0) << r.output;
  EXPECT_EQ(r.output, "");
}

TEST(ScriptCheck, EachFaultNamesItsScriptAndLine) {
  const Result r = Check({{"broken.sc", ".set a = 1\n.goto\n.frobnicate x\n#include missing.sc\n.if a == 1 nowhere\n"
                                        ".label L\n.label L\n.select yes:L no:gone\n#include inc.sc\n#include ../x.sc\n"},
                          {"inc.sc", ".wait\n.bogus\n"}});
  EXPECT_EQ(r.status, 1);
  const char* const expected[] = {
      "broken.sc:2: CommandGoto::SetParameters( param ) : ERROR : ",
      "broken.sc:3: unknown keyword \".frobnicate\"",
      "broken.sc:4: CommandInclude::OnLoad() : ERROR : missing.sc include failed.",
      "broken.sc:5: no label \"nowhere\"",
      "broken.sc:7: label \"L\" defined again",
      "broken.sc:8: no label \"gone\"",
      "inc.sc:1: CommandWait::SetParameters( param ) : ERROR : ",
      "inc.sc:2: unknown keyword \".bogus\"",
      "broken.sc:10: ScriptPool::LoadFromArchive() : ERROR : bad entry name [../x.sc].",
  };
  // Each message is searched for on its own, so neither their order nor additional output matters.
  for (const char* line : expected) EXPECT_NE(r.output.find(line), std::string::npos) << line << "\n" << r.output;
}

TEST(ScriptCheck, PastAThousandUnknownLinesTheRestAreCounted) {
  std::string text;
  for (int i = 0; i < 1003; ++i) text += ".frobnicate\n";
  const Result r = Check({{"many.sc", text}});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.output.find("many.sc:1000: unknown keyword"), std::string::npos) << r.output.substr(0, 200);
  EXPECT_EQ(r.output.find("many.sc:1001: unknown keyword"), std::string::npos);
  EXPECT_NE(r.output.find("many.sc:0: and 3 more lines of unknown keywords"), std::string::npos);
}

TEST(ScriptCheck, IncludeCyclesAndUnconvertibleTextFail) {
  Result r = Check({{"a.sc", "#include b.sc\n"}, {"b.sc", "#include a.sc\n"}});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.output.find("b.sc:1: ScriptPool::LoadEntry() : ERROR : a.sc is already being read"), std::string::npos)
      << r.output;
  r = Check({{"odd.sc", Utf8(u8".debug \U0001F600\n")}});  // no Shift-JIS form
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.output.find("odd.sc:0: a character has no Shift-JIS form"), std::string::npos) << r.output;
  r = Check({{"empty.sc", ""}});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.output.find("empty.sc:0: cannot be loaded"), std::string::npos) << r.output;
}

}  // namespace
