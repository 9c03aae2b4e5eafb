/*
 * Checks a name-to-text variable store through its public calls: values held in memory, the
 * changed flag, the serialized text, and the file round trip. Tests that touch the disk give each
 * store a temporary folder, so no state passes from one test to another. Save clears the changed
 * flag, while removals that hit something and loads that read pairs set it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/stores/VariableStore.h"
#include "tests/support/TempDirectory.h"

namespace {
std::vector<std::string> Names(const VariableStore& store) {
  std::vector<std::string> names;
  for (const auto& entry : store.Entries()) names.push_back(entry.first);
  return names;
}
}  // namespace

TEST(VariableStoreValues, InsertReplacesAndEmptyValueRemoves) {
  VariableStore store;
  EXPECT_FALSE(store.IsChanged());
  store.Insert("a", "1");
  store.Insert("a", "2");
  std::string value;
  EXPECT_EQ(store.Get("a", value), 0);
  EXPECT_EQ(value, "2");
  store.Insert("a", "");
  EXPECT_FALSE(store.Exists("a"));
  EXPECT_TRUE(store.Entries().empty());
  EXPECT_TRUE(store.IsChanged());
  // value still holds "2" from the earlier read, so the check below shows that a miss also empties
  // the output.
  EXPECT_EQ(store.Get("a", value), -1);
  EXPECT_EQ(value, "");
}

TEST(VariableStoreValues, IntegersAsDecimalText) {
  VariableStore store;
  store.Set("n", -42);
  store.SetByKey("m", 2147483647);
  store.Set("t", std::string("12ab"));
  store.Set("w", std::string("word"));
  std::string text;
  store.Get("n", text);
  EXPECT_EQ(text, "-42");
  struct Case {
    const char* name;
    int result;
    int value;
  };
  // "12ab" yields its leading digits, 12. "word" exists, so the result is 0 although the number is
  // 0 too; only the absent name gives -1.
  const Case cases[] = {{"n", 0, -42}, {"m", 0, 2147483647}, {"t", 0, 12}, {"w", 0, 0}, {"none", -1, 0}};
  for (const Case& c : cases) {
    // Starts at 99 so that a call leaving the output untouched fails, even for the missing name,
    // which must write 0.
    int value = 99;
    EXPECT_EQ(store.GetInt(c.name, value), c.result) << c.name;
    EXPECT_EQ(value, c.value) << c.name;
  }
}

TEST(VariableStoreValues, NamesAreOrderedByBytes) {
  VariableStore store;
  for (const char* name : {"clear_A9", "clear_A10", "b", "B", "!x", "\x82\xa0", "a"}) store.Insert(name, "1");
  // "clear_A10" precedes "clear_A9" because '1' is below '9', and the 0x82 name comes last only if
  // bytes compare as unsigned.
  EXPECT_EQ(Names(store), (std::vector<std::string>{"!x", "B", "a", "b", "clear_A10", "clear_A9", "\x82\xa0"}));
}

TEST(VariableStoreChanges, EveryRemovalMarksTheStoreChanged) {
  struct Case {
    const char* name;
    void (*act)(VariableStore&);
    bool changed;
    size_t left;
  };
  // Counts start from the four names inserted below: prefix "!" takes "!a" and "!b" and leaves 2,
  // while an empty prefix matches nothing rather than everything.
  const Case cases[] = {
      {"remove present", [](VariableStore& s) { s.Remove("clear_A01"); }, true, 3},
      {"remove absent", [](VariableStore& s) { s.Remove("zzz"); }, false, 4},
      {"remove key", [](VariableStore& s) { s.RemoveKey("NEXT"); }, true, 3},
      {"clear", [](VariableStore& s) { s.Clear(); }, true, 0},
      {"erase range", [](VariableStore& s) { s.EraseRange("!"); }, true, 2},
      {"erase range none", [](VariableStore& s) { s.EraseRange("q"); }, false, 4},
      {"erase empty prefix", [](VariableStore& s) { s.EraseRange(""); }, false, 4},
  };
  for (const Case& c : cases) {
    TempDirectory dir;
    VariableStore store(dir.Dir(), "vars.txt");
    for (const char* name : {"!a", "!b", "NEXT", "clear_A01"}) store.Insert(name, "1");
    // The inserts set the flag; saving resets it, so what is seen afterwards comes from act alone.
    ASSERT_EQ(store.Save(), 1);
    ASSERT_FALSE(store.IsChanged());
    c.act(store);
    EXPECT_EQ(store.IsChanged(), c.changed) << c.name;
    EXPECT_EQ(store.Entries().size(), c.left) << c.name;
  }
}

TEST(VariableStoreText, SerializedFormAndSize) {
  VariableStore store;
  EXPECT_EQ(store.SerializedSize(), 1u);
  EXPECT_EQ(store.Serialize(), std::string(1, '\0'));
  store.Insert("b", "22");
  store.Insert("a", "1");
  // 4 + 5 bytes for the lines plus the closing NUL make 10; the explicit length keeps that NUL in
  // the expected string.
  EXPECT_EQ(store.Serialize(), std::string("a\t1\nb\t22\n\0", 10));
  EXPECT_EQ(store.SerializedSize(), 10u);
}

TEST(VariableStorePlainFile, LinesRoundTripAndOddLinesAreSkipped) {
  TempDirectory dir;
  {
    VariableStore store(dir.Dir(), "plain.txt");
    store.Insert("b", "2");
    store.Insert("a", "x\ty");  // the TAB does not come back
    ASSERT_EQ(store.Save(), 1);
  }
  EXPECT_EQ(dir.Read("plain.txt"), "a\tx\ty\nb\t2\n");
  // Only the first two lines count: the others lack a name, a value, a TAB or, for "last", the
  // final newline.
  dir.Write("plain.txt", "a\tx\ty\nb\t2\n\tnoname\nnovalue\t\nnotab\nlast\t1");
  VariableStore store(dir.Dir(), "plain.txt");
  // Load replaces the contents instead of merging, so this entry must vanish.
  store.Insert("old", "gone");
  EXPECT_EQ(store.Load(), 2);
  EXPECT_EQ(store.Entries(), (VariableList{{"a", "xy"}, {"b", "2"}}));
  // A load that read pairs marks the store changed, one that read none does not.
  VariableStore fresh(dir.Dir(), "plain.txt");
  EXPECT_EQ(fresh.Load(), 2);
  EXPECT_TRUE(fresh.IsChanged());
  dir.Write("none.txt", "notab\n\tnoname\n");
  VariableStore none(dir.Dir(), "none.txt");
  EXPECT_EQ(none.Load(), 0);
  EXPECT_FALSE(none.IsChanged());
  VariableStore missing(dir.Dir(), "absent.txt");
  EXPECT_EQ(missing.Load(), -1);
}

TEST(VariableStorePath, SeparatorIsAddedOnlyWhenMissing) {
  VariableStore a("/tmp/save", "system.dat"), b("/tmp/save/", "system.dat");
  EXPECT_EQ(a.GetPath(), "/tmp/save/system.dat");
  EXPECT_EQ(b.GetPath(), "/tmp/save/system.dat");
}
