#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "story/engine/Backlog.h"
#include "story/engine/BacklogEntryBlocks.h"
#include "story/engine/BacklogLoadedBody.h"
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

// A save's body of one ordinary entry's lines per text, each run ending
// before its last line end, with the sixteen zero bytes a loaded body has
// after it.
struct HeldBody {
  explicit HeldBody(const std::vector<std::string>& texts) {
    std::string bytes;
    std::vector<std::pair<size_t, size_t>> places;
    for (size_t i = 0; i < texts.size(); ++i) {
      const std::string lines = "LC\t0\nL0\t" + std::to_string(i) + "\nL1\tv" + std::to_string(i) +
                                ".ogg\nL2\tsp\nL3\t" + texts[i] + "\nCS1\tf.sc\nCS2\t-1\nCS3\t" +
                                std::to_string(i) + "\nCB1\tbgm.ogg";
      places.emplace_back(bytes.size(), lines.size());
      bytes += lines + "\n";
    }
    const auto shared = std::make_shared_for_overwrite<char[]>(bytes.size() + 16);
    std::memcpy(shared.get(), bytes.data(), bytes.size());
    std::memset(shared.get() + bytes.size(), 0, 16);
    bytesAt = shared.get();
    for (const auto& [at, size] : places) runs.emplace_back(bytesAt + at, size);
    loaded = std::make_shared<BacklogLoadedBody>(shared);
  }
  bool Holds(std::string_view view) const {
    return view.data() >= bytesAt && view.data() + view.size() <= runs.back().data() + runs.back().size();
  }
  const char* bytesAt = nullptr;
  std::vector<std::string_view> runs;
  std::shared_ptr<BacklogLoadedBody> loaded;
};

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

// Held records count as entries at once and become entries only when asked
// for: each then reads its own number and lines, and stays where it was
// built. Records and built entries mix across blocks' edges.
TEST(BacklogEntryBlocks, HeldRecordsAreBuiltWhenFirstAskedForAndStayThere) {
  std::vector<std::string> texts;
  for (size_t i = 0; i < 2 * kBlock + 3; ++i) texts.push_back(LongText(i));
  const HeldBody body(texts);
  BacklogEntryBlocks store;
  for (size_t i = 0; i < texts.size(); ++i)
    store.PushDeferred(body.loaded, static_cast<int32_t>(100 + i), body.runs[i]);
  ASSERT_EQ(store.Size(), texts.size());
  // Asked for from the newest end and out of order.
  for (const size_t i : {2 * kBlock + 2, kBlock, size_t{0}, kBlock - 1, 2 * kBlock}) {
    BacklogEntry* e = store.At(i);
    ASSERT_NE(e, nullptr) << i;
    EXPECT_TRUE(e->IsDeferred()) << i;
    EXPECT_EQ(e->GetNumber(), static_cast<int32_t>(100 + i)) << i;
    EXPECT_EQ(e->GetText(), LongText(i)) << i;
    EXPECT_EQ(e->GetVoice(), "v" + std::to_string(i) + ".ogg") << i;
    ASSERT_NE(e->GetContext(), nullptr) << i;
    EXPECT_EQ(e->GetContext()->ScriptID(), static_cast<int>(i)) << i;
    EXPECT_EQ(store.At(i), e) << i;
  }
  // An entry added after the records is built at once, among them.
  BacklogEntry* added = store.PushBack();
  added->SetText("added");
  EXPECT_EQ(store.Back(), added);
  EXPECT_EQ(store.At(kBlock + 1)->GetText(), LongText(kBlock + 1));
  EXPECT_EQ(store.At(texts.size())->GetText(), "added");
}

// The store shares the body while it holds a record unbuilt, and an entry
// while it shows the body's texts: a body outlives neither longer. A
// record taken away is never built.
TEST(BacklogEntryBlocks, TheBodyIsSharedOnlyWhileARecordOrAnUnchangedEntryNeedsIt) {
  const HeldBody body({"first text", "second text", "third text"});
  const std::weak_ptr<BacklogLoadedBody> watched = body.loaded;
  BacklogEntryBlocks store;
  for (size_t i = 0; i < 3; ++i) store.PushDeferred(body.loaded, static_cast<int32_t>(i), body.runs[i]);
  EXPECT_EQ(watched.use_count(), 2);  // this test's and the store's
  BacklogEntry* first = store.At(0);
  EXPECT_EQ(first->GetText(), "first text");
  EXPECT_TRUE(body.Holds(first->GetText()));
  EXPECT_EQ(watched.use_count(), 3);
  store.PopBack();
  store.PopBack();
  ASSERT_EQ(store.Size(), 1u);
  EXPECT_EQ(watched.use_count(), 2);  // the records are gone, the entry's stays
  first->SetSpeaker("changed");
  EXPECT_EQ(watched.use_count(), 1);
  EXPECT_EQ(first->GetText(), "first text");
  EXPECT_FALSE(body.Holds(first->GetText()));
  EXPECT_EQ(first->GetSpeaker(), "changed");
}

TEST(BacklogEntryBlocks, HeldRecordsGoWithClearAndSwap) {
  const HeldBody body({LongText(0), LongText(1), LongText(2)});
  const std::weak_ptr<BacklogLoadedBody> watched = body.loaded;
  BacklogEntryBlocks a, b;
  std::vector<BacklogEntry*> seen;
  Fill(a, kBlock + 1, seen);
  for (size_t i = 0; i < 3; ++i) b.PushDeferred(body.loaded, static_cast<int32_t>(i), body.runs[i]);
  b.At(1);
  a.Swap(b);
  ASSERT_EQ(a.Size(), 3u);
  ExpectKept(b, seen);
  EXPECT_EQ(a.At(2)->GetText(), LongText(2));
  EXPECT_EQ(a.At(0)->GetText(), LongText(0));
  a.Clear();
  EXPECT_EQ(a.Size(), 0u);
  EXPECT_EQ(watched.use_count(), 1);
  // Cleared, the store holds records afresh.
  a.PushDeferred(body.loaded, 7, body.runs[1]);
  EXPECT_EQ(a.At(0)->GetText(), LongText(1));
  EXPECT_EQ(watched.use_count(), 2);  // this test's and the entry's
}

// Clear destroys each built entry once, whatever slot of its block it
// stands in, and drops the records between them unbuilt: every share an
// entry held is given back, in the first block, a middle one and a last one
// left part full.
TEST(BacklogEntryBlocks, ClearDestroysEveryBuiltEntryAndNoRecord) {
  const std::vector<std::vector<size_t>> builtCases = {
      {}, {0}, {63}, {0, 63, 64, 127, 128}, {1, 62, 65, 126, 129, 130}};
  for (const std::vector<size_t>& built : builtCases) {
    std::vector<std::string> texts;
    for (size_t i = 0; i < 2 * kBlock + 3; ++i) texts.push_back(LongText(i));
    const HeldBody body(texts);
    const std::weak_ptr<BacklogLoadedBody> watched = body.loaded;
    const auto shared = std::make_shared<const ScriptEngineContext>();
    BacklogEntryBlocks store;
    for (size_t i = 0; i < texts.size(); ++i) {
      // Every third slot a built entry of its own, every other a record.
      if (i % 3 == 2) {
        store.PushBack()->SetContext(shared);
      } else {
        store.PushDeferred(body.loaded, static_cast<int32_t>(i), body.runs[i]);
      }
    }
    for (const size_t i : built) EXPECT_NE(store.At(i)->GetContext(), nullptr) << i;
    store.Clear();
    EXPECT_EQ(store.Size(), 0u);
    EXPECT_EQ(store.Back(), nullptr);
    EXPECT_EQ(watched.use_count(), 1) << built.size();
    EXPECT_EQ(shared.use_count(), 1) << built.size();
  }
}

// Records of another body: those held are built first, each still reading
// the body it was pushed with.
TEST(BacklogEntryBlocks, RecordsOfAnotherBodyLeaveTheHeldOnesReadingTheirOwn) {
  auto one = std::make_unique<HeldBody>(std::vector<std::string>{"one a", "one b"});
  const HeldBody two({"two a"});
  const std::weak_ptr<BacklogLoadedBody> watchedOne = one->loaded;
  BacklogEntryBlocks store;
  store.PushDeferred(one->loaded, 1, one->runs[0]);
  store.PushDeferred(one->loaded, 2, one->runs[1]);
  one.reset();
  store.PushDeferred(two.loaded, 3, two.runs[0]);
  ASSERT_EQ(store.Size(), 3u);
  // Both entries of the first body built, each sharing it; the store not.
  EXPECT_EQ(watchedOne.use_count(), 2);
  EXPECT_EQ(store.At(2)->GetText(), "two a");
  EXPECT_EQ(store.At(0)->GetText(), "one a");
  EXPECT_EQ(store.At(1)->GetText(), "one b");
  EXPECT_EQ(store.At(1)->GetNumber(), 2);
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
