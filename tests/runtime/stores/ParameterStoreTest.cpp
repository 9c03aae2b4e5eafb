/*
 * Drives ParameterStore through its file and through its typed setters and getters. The file tests
 * write text into a temporary directory, load it, and compare the whole map or the bytes saved
 * back. The value tests need no file: they set text under a key and read it as an integer, flag,
 * hex number or string. A getter's two answers, the returned bool and the output argument, are
 * checked separately, since text that holds no number can still count as found.
 */
#include <gtest/gtest.h>

#include <climits>
#include <map>
#include <string>

#include "runtime/stores/ParameterStore.h"
#include "tests/support/TempDirectory.h"

namespace {
// The entries are returned by value, so they outlive both the store and the directory, which go
// when the function ends.
std::map<std::string, std::string> LoadText(const std::string& text) {
  TempDirectory dir;
  dir.Write("p.txt", text);
  ParameterStore store;
  store.SetFileName(dir.File("p.txt"));
  EXPECT_TRUE(store.Load());
  return store.Entries();
}
}  // namespace

TEST(ParameterStoreFile, LinesParseAtTheFirstTab) {
  using Map = std::map<std::string, std::string>;
  struct Case {
    const char* name;
    std::string text;
    Map expected;
  };
  // The first tab splits key from value, so later tabs belong to the value; a line counts only
  // once its LF is read, so "b\t2" at the end is lost. The zero-byte literal is split in two
  // because "\02" would be read as one octal escape, and its length of 6 is given because a zero
  // would otherwise end it.
  const Case cases[] = {
      {"crlf", "a\t1\r\nb\t2\r\n", Map{{"a", "1"}, {"b", "2"}}},
      {"bare lf", "a\t1\nb\t2\n", Map{{"a", "1"}, {"b", "2"}}},
      {"extra tabs stay in the value", "screenMode\t1\tx\r\n", Map{{"screenMode", "1\tx"}}},
      {"empty key", "\tv\r\n", Map{{"", "v"}}},
      {"empty value", "k\t\r\n", Map{{"k", ""}}},
      {"no tab is ignored", "plain\r\nk\tv\r\n", Map{{"k", "v"}}},
      {"unterminated last line is dropped", "a\t1\r\nb\t2", Map{{"a", "1"}}},
      {"duplicate takes the last", "a\t1\r\na\t2\r\n", Map{{"a", "2"}}},
      {"only the CR before LF is dropped", "a\tx\r\r\nb\ty\rz\n", Map{{"a", "x\r"}, {"b", "y\rz"}}},
      {"nothing is trimmed", " a \t b \r\n", Map{{" a ", " b "}}},
      {"empty file", "", Map{}},
      {"zero bytes are kept", std::string("a\t1\0" "2\n", 6), Map{{"a", std::string("1\0" "2", 3)}}},
  };
  for (const Case& c : cases) EXPECT_EQ(LoadText(c.text), c.expected) << c.name;
}

TEST(ParameterStoreFile, LinesLongerThanOneReadChunkStayWhole) {
  std::string value(1000, 'v');
  auto entries = LoadText("k\t" + value + "\r\nz\t1\r\n");
  EXPECT_EQ(entries["k"], value);
  EXPECT_EQ(entries["z"], "1");
}

TEST(ParameterStoreFile, LoadAddsToWhatIsThereAndSaveRoundTrips) {
  TempDirectory dir;
  dir.Write("p.txt", "b\tfile\r\n");
  ParameterStore store;
  store.SetFileName(dir.File("p.txt"));
  store.SetString("a", "kept");
  store.SetString("b", "replaced");
  ASSERT_TRUE(store.Load());
  // Loading merges: b takes the file's value, while a, absent from the file, stays.
  EXPECT_EQ(store.Entries(), (std::map<std::string, std::string>{{"a", "kept"}, {"b", "file"}}));
  store.SetInt("Z", 5);
  ASSERT_TRUE(store.Save());
  // Saving writes the entries in byte order of their keys, so upper-case Z comes before a, and
  // ends each line with CR LF.
  EXPECT_EQ(dir.Read("p.txt"), "Z\t5\r\na\tkept\r\nb\tfile\r\n");
}

TEST(ParameterStoreFile, MissingFileOrNameFails) {
  TempDirectory dir;
  ParameterStore store;
  EXPECT_FALSE(store.Load());
  EXPECT_FALSE(store.Save());
  store.SetFileName(dir.File("absent.txt"));
  store.SetString("a", "1");
  EXPECT_FALSE(store.Load());
  // The failed load leaves the entry set before it in place.
  EXPECT_EQ(store.Entries().size(), 1u);
}

TEST(ParameterStoreFile, SaveOnDestructionWhenAsked) {
  TempDirectory dir;
  {
    ParameterStore store;
    store.SetFileName(dir.File("p.txt"));
    store.SetBool("on", true);
  }
  // Without the flag, the destructor at the end of the block writes no file.
  EXPECT_FALSE(dir.Exists("p.txt"));
  {
    ParameterStore store;
    store.SetFileName(dir.File("p.txt"));
    store.SetSaveOnDestruction(true);
    store.SetBool("on", true);
  }
  EXPECT_EQ(dir.Read("p.txt"), "on\t1\r\n");
}

TEST(ParameterStoreValues, SettersWriteText) {
  ParameterStore store;
  store.SetHex("h", 0xFFFFFFFFu);
  store.SetHex(std::string("h0"), 0);
  store.SetHex("h1", 0xABCu);
  store.SetInt("i", -1);
  store.SetBool("t", true);
  store.SetBool(std::string("f"), false);
  store.SetString("s", "text");
  EXPECT_EQ(store.Entries(), (std::map<std::string, std::string>{
                                 {"h", "ffffffff"}, {"h0", "0"}, {"h1", "abc"}, {"i", "-1"},
                                 {"t", "1"}, {"f", "0"}, {"s", "text"}}));
  EXPECT_TRUE(store.Remove("s"));
  EXPECT_FALSE(store.Remove("s"));
  store.Clear();
  EXPECT_TRUE(store.Entries().empty());
}

TEST(ParameterStoreValues, IntegerConversion) {
  struct Case {
    const char* text;
    int32_t expected;
  };
  // Leading white space and one sign are taken, then digits up to the first other character:
  // "12ab" gives 12, while "- 3" has no digit after its sign and gives 0. Numbers out of range
  // stop at the nearest limit, so 2147483648 gives 2147483647.
  const Case cases[] = {
      {"42", 42},          {"  -17", -17},      {"+8", 8},           {"12ab", 12},
      {"abc", 0},          {"", 0},             {"- 3", 0},          {"\t\n 5", 5},
      {"2147483647", INT32_MAX},                {"2147483648", INT32_MAX},
      {"99999999999999999999", INT32_MAX},      {"-2147483648", INT32_MIN},
      {"-99999999999999999999", INT32_MIN},     {"1\tx", 1},
  };
  for (const Case& c : cases) {
    ParameterStore store;
    store.Set("k", c.text);
    // Starts at neither 0 nor an expected result, so an output left unwritten would show.
    int32_t value = 123;
    EXPECT_TRUE(store.GetInt("k", value)) << c.text;
    EXPECT_EQ(value, c.expected) << "'" << c.text << "'";
  }
  ParameterStore store;
  int32_t value = 123;
  bool flag = true;
  EXPECT_FALSE(store.GetInt("missing", value));
  // A missing key still writes the output: zero here, false for the flag below.
  EXPECT_EQ(value, 0);
  EXPECT_FALSE(store.GetBool(std::string("missing"), flag));
  EXPECT_FALSE(flag);
  // The flag follows the number in the text: "true" has no digits and reads as 0, so it is found
  // yet false, while -3 is not zero and gives true.
  store.Set("b", "true");
  EXPECT_TRUE(store.GetBool("b", flag));
  EXPECT_FALSE(flag);
  store.Set("b", "-3");
  EXPECT_TRUE(store.GetBool("b", flag));
  EXPECT_TRUE(flag);
}

TEST(ParameterStoreValues, HexConversion) {
  struct Case {
    const char* text;
    bool found;
    uint32_t expected;
  };
  // Blank text is found as 0, but text whose first character is no hex digit is not found. A minus
  // sign wraps, so -1 gives 0xFFFFFFFF, while nine digits stop at the maximum instead of keeping
  // the low 32 bits.
  const Case cases[] = {
      {"ff", true, 0xFF},       {"DEADbeef", true, 0xDEADBEEF}, {"0x1F", true, 0x1F},
      {"  a", true, 0xA},       {"", true, 0},                  {"   ", true, 0},
      {"zz", false, 0},         {"12g", true, 0x12},            {"-1", true, 0xFFFFFFFF},
      {"123456789", true, 0xFFFFFFFF},
  };
  for (const Case& c : cases) {
    ParameterStore store;
    store.Set("k", c.text);
    uint32_t value = 7;
    EXPECT_EQ(store.GetHex("k", value), c.found) << c.text;
    EXPECT_EQ(value, c.expected) << c.text;
  }
  ParameterStore store;
  uint32_t value = 7;
  EXPECT_FALSE(store.GetHex("missing", value));
  EXPECT_EQ(value, 0u);
}

TEST(ParameterStoreValues, StringsAndMissingKeys) {
  ParameterStore store;
  std::string out = "old";
  EXPECT_FALSE(store.GetString("k", out));
  EXPECT_EQ(out, "");
  store.SetString(std::string("k"), "v");
  EXPECT_TRUE(store.GetString(std::string("k"), out));
  EXPECT_EQ(out, "v");
}
