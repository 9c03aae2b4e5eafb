#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "runtime/stores/SortedVariables.h"

namespace {
using Puts = std::vector<std::pair<std::string, std::string>>;

// The rule, kept the plain way: puts in turn into a map, an empty value removing.
VariableList PutInTurn(const Puts& before, const Puts& puts) {
  std::map<std::string, std::string> model;
  for (const Puts* list : {&before, &puts}) {
    for (const auto& [name, value] : *list) {
      if (value.empty()) {
        model.erase(name);
      } else {
        model[name] = value;
      }
    }
  }
  return VariableList(model.begin(), model.end());
}

SortedVariables Holding(const Puts& before) {
  SortedVariables store;
  for (const auto& [name, value] : before) store.Put(name, value);
  return store;
}

// Names in a scrambled order with repeats and removals, from a fixed seed.
Puts Scrambled(int count, uint32_t seed) {
  Puts puts;
  for (int i = 0; i < count; ++i) {
    seed = seed * 214013u + 2531011u;
    const uint32_t r = (seed >> 16) & 0x7FFF;
    const std::string name = "v" + std::to_string(r % 1500);
    // About one put in eight removes its name.
    puts.emplace_back(name, r % 8 == 0 ? std::string() : std::to_string(i));
  }
  return puts;
}
}  // namespace

TEST(SortedVariablesLookup, FindEraseAndPrefixes) {
  SortedVariables store = Holding({{"clear_A1", "1"}, {"clear_A10", "2"}, {"clear_B", "3"}, {"clear", "4"}, {"z", "5"}});
  ASSERT_NE(store.Find("clear_A10"), nullptr);
  EXPECT_EQ(*store.Find("clear_A10"), "2");
  EXPECT_EQ(store.Find("clear_A"), nullptr);
  EXPECT_EQ(store.Find(""), nullptr);
  EXPECT_EQ(store.Find("zz"), nullptr);
  EXPECT_FALSE(store.Erase("clear_A"));
  EXPECT_TRUE(store.Erase("z"));
  EXPECT_FALSE(store.Erase("z"));
  // The prefix's own name and every longer one that starts with it, nothing else.
  EXPECT_TRUE(store.ErasePrefix("clear_A"));
  EXPECT_EQ(store.Items(), (VariableList{{"clear", "4"}, {"clear_B", "3"}}));
  EXPECT_FALSE(store.ErasePrefix("clear_A"));
  EXPECT_TRUE(store.ErasePrefix("clear"));
  EXPECT_TRUE(store.Empty());
}

TEST(SortedVariablesPuts, OnePutAtATimeKeepsTheOrderOfBytes) {
  struct Case {
    const char* name;
    Puts before;
    Puts puts;
  };
  const Case cases[] = {
      {.name = "ascending", .before = {}, .puts = {{"a", "1"}, {"b", "2"}, {"c", "3"}}},
      {.name = "descending", .before = {}, .puts = {{"c", "3"}, {"b", "2"}, {"a", "1"}}},
      {.name = "into the middle and the front", .before = {{"b", "x"}, {"d", "y"}}, .puts = {{"c", "1"}, {"a", "2"}}},
      {.name = "replace and remove", .before = {{"a", "x"}, {"b", "y"}, {"c", "z"}},
       .puts = {{"b", "new"}, {"c", ""}, {"q", ""}, {"a", ""}}},
      {.name = "bytes above ASCII after it", .before = {}, .puts = {{"\x82\xa0", "1"}, {"z", "2"}, {"Z", "3"}}},
      {.name = "the empty name", .before = {{"a", "1"}}, .puts = {{"", "e"}}},
  };
  for (const Case& c : cases) {
    SortedVariables store = Holding(c.before);
    for (const auto& [name, value] : c.puts) store.Put(name, value);
    EXPECT_EQ(store.Items(), PutInTurn(c.before, c.puts)) << c.name;
  }
}

// A batch's pairs end as the same puts one at a time would leave them,
// whatever their order: in order, out of order past the point where the
// waiting ones are merged in (a few hundred), and over what the store held.
TEST(SortedVariablesPuts, ABatchEndsAsPutsInTurn) {
  Puts ascending, descending, removeAll;
  for (int i = 0; i < 2000; ++i) {
    char name[8];
    std::snprintf(name, sizeof name, "n%04d", i);
    ascending.emplace_back(name, std::to_string(i));
    removeAll.emplace_back(name, "");
  }
  descending.assign(ascending.rbegin(), ascending.rend());
  Puts orderedThenNot = ascending;
  orderedThenNot.emplace_back("n0500", "again");
  orderedThenNot.emplace_back("n0000", "");
  orderedThenNot.emplace_back("zz", "last");
  struct Case {
    const char* name;
    Puts before;
    Puts puts;
  };
  const Case cases[] = {
      {.name = "ascending", .before = {}, .puts = ascending},
      {.name = "descending", .before = {}, .puts = descending},
      {.name = "in order, then back", .before = {}, .puts = orderedThenNot},
      {.name = "scrambled", .before = {}, .puts = Scrambled(5000, 7)},
      {.name = "scrambled over a store", .before = Scrambled(800, 3), .puts = Scrambled(5000, 11)},
      {.name = "removing everything held", .before = ascending, .puts = removeAll},
      {.name = "a name set then removed", .before = {}, .puts = {{"b", "1"}, {"a", "1"}, {"b", ""}}},
      {.name = "the last name again", .before = {}, .puts = {{"a", "1"}, {"b", "2"}, {"b", "3"}}},
      {.name = "the last name removed", .before = {{"a", "1"}, {"b", "2"}}, .puts = {{"b", ""}}},
      {.name = "a name removed then set", .before = {{"b", "0"}}, .puts = {{"a", "1"}, {"b", ""}, {"b", "2"}}},
  };
  for (const Case& c : cases) {
    SortedVariables store = Holding(c.before);
    {
      SortedVariables::Batch batch(store);
      for (const auto& [name, value] : c.puts) batch.Put(name, value);
    }
    EXPECT_EQ(store.Items(), PutInTurn(c.before, c.puts)) << c.name;
  }
}

TEST(SortedVariablesPuts, FinishPutsTheWaitingPairsInPlaceAtOnce) {
  SortedVariables store = Holding({{"m", "1"}});
  SortedVariables::Batch batch(store);
  batch.Put("z", "2");  // in order: in place at once
  batch.Put("a", "3");  // out of order: waits
  EXPECT_EQ(store.Items(), (VariableList{{"m", "1"}, {"z", "2"}}));
  batch.Finish();
  EXPECT_EQ(store.Items(), (VariableList{{"a", "3"}, {"m", "1"}, {"z", "2"}}));
  batch.Put("b", "4");
  batch.Finish();
  EXPECT_EQ(store.Items(), (VariableList{{"a", "3"}, {"b", "4"}, {"m", "1"}, {"z", "2"}}));
}
