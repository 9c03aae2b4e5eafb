// The field-slot table: field slot -> candidate position, eight entries at most.
#include "koikoi/game/FieldSlotTable.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/DebugLines.h"

namespace {

// Fills the table to its limit, then checks that one more entry changes nothing and is reported as
// out of range.
TEST(FieldSlotTable, MapsSlotsToCandidatesAndRefusesANinthEntry) {
  DebugLines lines;
  lines.Start();
  FieldSlotTable table;
  table.ResetBafudaTable();
  // Slots 2 to 9 get positions 7 down to 0, so key and value differ in each pair: slot 4 gives 5,
  // slot 9 gives 0.
  for (int i = 0; i < FieldSlotTable::kEntries; ++i) table.SetBafudaTable(i + 2, 7 - i);
  lines.Take();
  // The earlier lines were taken just before, so the two lines compared below come from this
  // refused call alone.
  table.SetBafudaTable(15, 99);
  EXPECT_EQ(table.Count(), 8);
  EXPECT_EQ(lines.Take(), (std::vector<std::string>{"SceneKoikoi::SetBafudaTable( int a=15, int b=99 ) is called.\n",
                                                    "SceneKoikoi::SetBafudaTable() : out of range.\n"}));
  EXPECT_EQ(table.SearchBafudaTable(15), -1);
  EXPECT_EQ(table.SearchBafudaTable(2), 7);
  EXPECT_EQ(table.SearchBafudaTable(9), 0);
  lines.Take();
  EXPECT_EQ(table.SearchBafudaTable(4), 5);
  EXPECT_EQ(lines.Take(), (std::vector<std::string>{"SceneKoikoi::SearchBafudaTable( int a=4 ) is called.\n",
                                                    "SceneKoikoi::SearchBafudaTable() result=5\n"}));
  lines.Stop();
}

// Position 0 is a real answer, which is why a missing slot has to give -1.
TEST(FieldSlotTable, AbsentSlotAndResetGiveMinusOne) {
  DebugLines lines;
  lines.Start();
  FieldSlotTable table;
  table.SetBafudaTable(3, 0);
  table.SetBafudaTable(3, 1);  // the first entry of a key wins
  EXPECT_EQ(table.SearchBafudaTable(3), 0);
  lines.Take();
  EXPECT_EQ(table.SearchBafudaTable(10), -1);
  EXPECT_EQ(lines.Take(), (std::vector<std::string>{"SceneKoikoi::SearchBafudaTable( int a=10 ) is called.\n",
                                                    "SceneKoikoi::SearchBafudaTable() : not found. result=-1\n"}));
  table.ResetBafudaTable();
  EXPECT_EQ(lines.Take(), std::vector<std::string>{"SceneKoikoi::ResetBafudaTable() is called.\n"});
  EXPECT_EQ(table.Count(), 0);
  EXPECT_EQ(table.SearchBafudaTable(3), -1);
  // An empty entry holds -1, but only entered entries are searched.
  table.SetBafudaTable(6, 2);
  lines.Take();
  // A match on an empty entry could also yield -1, so the "not found" line is what shows that the
  // search stopped at the single entry for slot 6.
  EXPECT_EQ(table.SearchBafudaTable(-1), -1);
  EXPECT_EQ(lines.Take(), (std::vector<std::string>{"SceneKoikoi::SearchBafudaTable( int a=-1 ) is called.\n",
                                                    "SceneKoikoi::SearchBafudaTable() : not found. result=-1\n"}));
  lines.Stop();
}

}  // namespace
