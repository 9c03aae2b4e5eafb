#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "story/engine/Backlog.h"
#include "story/engine/BacklogEntryBlocks.h"
#include "story/script/ScriptEngineContext.h"

namespace {

constexpr size_t kBlock = BacklogEntryBlocks::kBlockEntries;

// Longer than any string kept inline, so that a missed destructor leaks.
std::string LongText(size_t i) { return std::string(40, 'x') + std::to_string(i); }

void Fill(BacklogEntryBlocks& store, size_t n, std::vector<BacklogEntry*>& seen) {
  const ScriptEngineContext c;
  for (size_t i = seen.size(); i < n; ++i) {
    BacklogEntry* e = store.PushBack();
    e->SetNumber(static_cast<int32_t>(i));
    e->SetText(LongText(i));
    e->SetContext(&c);
    seen.push_back(e);
  }
}

// Every entry is still where it was added, with what it was given.
void ExpectKept(const BacklogEntryBlocks& store, const std::vector<BacklogEntry*>& seen) {
  ASSERT_EQ(store.Size(), seen.size());
  for (size_t i = 0; i < seen.size(); ++i) {
    ASSERT_EQ(store.At(i), seen[i]) << i;
    EXPECT_EQ(seen[i]->GetNumber(), static_cast<int32_t>(i));
    EXPECT_EQ(seen[i]->GetText(), LongText(i));
  }
  EXPECT_EQ(store.Back(), seen.empty() ? nullptr : seen.back());
}

TEST(BacklogEntryBlocks, EntriesStayWhereTheyWereAddedAcrossBlocks) {
  BacklogEntryBlocks store;
  EXPECT_TRUE(store.Empty());
  EXPECT_EQ(store.Back(), nullptr);
  std::vector<BacklogEntry*> seen;
  Fill(store, 3 * kBlock + 5, seen);
  ExpectKept(store, seen);
}

TEST(BacklogEntryBlocks, TakingAwayAndAddingAtABlockEdgeGivesFreshEntries) {
  // Down to a block's edge and past it, then up again: the older entries
  // keep their place, and each entry added again starts empty.
  for (const size_t down : {size_t{1}, size_t{5}, kBlock + 1}) {
    BacklogEntryBlocks store;
    std::vector<BacklogEntry*> seen;
    Fill(store, 2 * kBlock + 1, seen);
    for (size_t i = 0; i < down; ++i) {
      store.PopBack();
      seen.pop_back();
    }
    ExpectKept(store, seen);
    BacklogEntry* fresh = store.PushBack();
    EXPECT_EQ(fresh->GetNumber(), 0) << down;
    EXPECT_EQ(fresh->GetText(), "") << down;
    EXPECT_EQ(fresh->GetContext(), nullptr) << down;
    store.PopBack();
    Fill(store, 2 * kBlock + 1, seen);
    ExpectKept(store, seen);
  }
}

TEST(BacklogEntryBlocks, ClearAndSwap) {
  BacklogEntryBlocks a, b;
  std::vector<BacklogEntry*> seenA, seenB;
  Fill(a, kBlock + 3, seenA);
  Fill(b, 2, seenB);
  a.Swap(b);
  ExpectKept(a, seenB);
  ExpectKept(b, seenA);
  b.Clear();
  EXPECT_EQ(b.Size(), 0u);
  EXPECT_EQ(b.Back(), nullptr);
  std::vector<BacklogEntry*> again;
  Fill(b, kBlock + 1, again);
  ExpectKept(b, again);
  // What is left goes with the stores.
}

// The backlog through its own calls: removing the newest entries across a
// block's edge and adding again keeps every other entry as it was.
TEST(BacklogEntryBlocks, ABacklogRemovesAndAddsAcrossABlockEdge) {
  Backlog b;
  const ScriptEngineContext c;
  const int32_t n = static_cast<int32_t>(kBlock) + 2;
  for (int32_t i = 0; i < n; ++i) b.Add("", "", LongText(static_cast<size_t>(i)), i, 0, &c);
  BacklogEntry* first = b.Entry(0);
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(b.RemoveLast());
  ASSERT_EQ(b.Count(), n - 3);
  EXPECT_EQ(b.Entry(-1)->GetText(), LongText(static_cast<size_t>(n - 4)));
  b.Add("", "", "new", 99, 0, &c);
  ASSERT_EQ(b.Count(), n - 2);
  EXPECT_EQ(b.Entry(-1)->GetNumber(), 99);
  EXPECT_EQ(b.Entry(-1)->GetText(), "new");
  EXPECT_EQ(b.Entry(0), first);
  EXPECT_EQ(first->GetText(), LongText(0));
  b.Clear();
  EXPECT_EQ(b.Count(), 0);
  EXPECT_EQ(b.Entry(-1), nullptr);
}

}  // namespace
