/*
 * Writes save files with ScriptSave and reads them back with ScriptLoad, mostly through a
 * VariableStore that puts its variables between two marker lines. Split takes a file apart with
 * zlib alone, so what the writer produced can be judged without trusting the reader. Other files
 * are built or damaged by hand to test refused headers, cut bodies, line ends, caps and failed
 * writes. The fixture points the global storyVariables at its own store for the length of each
 * test, and a save must be closed before its file is read.
 */
#include <gtest/gtest.h>
#include <zlib.h>

#include <string>
#include <string_view>
#include <vector>

#include "runtime/stores/VariableStore.h"
#include "runtime/stores/ScriptLoad.h"
#include "runtime/stores/ScriptSave.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/SmallWindowSave.h"
#include "tests/support/TempDirectory.h"

namespace {

// The save file's parts read without the streams: the raw header strings, the
// route number and the inflated body.
struct SaveFileParts {
  std::string identifier, comment, body;
  int32_t route = 0;
  // Set last, so it stays false when any step of Split gives up, even if some strings are already
  // filled.
  bool ok = false;
};

// The layout is identifier, zero byte, comment, zero byte, four route bytes, then the zlib stream.
// For "id", "c" and route 0, first is 2, second is 4 and the stream starts at byte 9.
SaveFileParts Split(const std::vector<uint8_t>& file) {
  SaveFileParts parts;
  size_t first = std::find(file.begin(), file.end(), 0) - file.begin();
  // With no zero byte, first equals the file size, and the next search would start past the end.
  if (first >= file.size()) return parts;
  size_t second = std::find(file.begin() + first + 1, file.end(), 0) - file.begin();
  // Asks for the comment's zero byte and all four route bytes; it also catches a comment that
  // never ends, as second is then the file size.
  if (second + 5 > file.size()) return parts;
  parts.identifier.assign(file.begin(), file.begin() + first);
  parts.comment.assign(file.begin() + first + 1, file.begin() + second);
  const uint8_t* r = &file[second + 1];
  // The route is stored low byte first. The top byte is widened to unsigned before its shift,
  // because a value of 128 or more moved up by 24 would not fit an int.
  parts.route = static_cast<int32_t>(r[0] | r[1] << 8 | r[2] << 16 | static_cast<uint32_t>(r[3]) << 24);
  // One megabyte is the largest body that can be split; for a longer one uncompress reports an
  // error and ok stays false.
  std::vector<uint8_t> out(1 << 20);
  uLongf outSize = out.size();
  if (second + 5 < file.size() &&
      uncompress(out.data(), &outSize, &file[second + 5], file.size() - second - 5) != Z_OK)
    return parts;
  // With nothing after the route, uncompress was not called and outSize still holds the buffer's
  // full size, so it is set to zero here.
  if (second + 5 == file.size()) outSize = 0;
  parts.body.assign(out.begin(), out.begin() + outSize);
  parts.ok = true;
  return parts;
}

// A save file made by hand with the full window, as a save writes it.
std::string FullWindowSave(const std::string& header, const std::string& body) {
  // compressBound gives the most room the packed body can need; compress2 then lowers size to what
  // it used, and only that much is appended to the header.
  std::vector<Bytef> packed(compressBound(body.size()));
  uLongf size = packed.size();
  if (compress2(packed.data(), &size, reinterpret_cast<const Bytef*>(body.data()), body.size(),
                Z_DEFAULT_COMPRESSION) != Z_OK)
    return {};
  return header + std::string(packed.begin(), packed.begin() + size);
}

// Lends story_ to the global storyVariables while a test runs. TearDown clears the pointer before
// the members are destroyed, so it does not outlast the store it points at.
class ScriptStreamFiles : public ::testing::Test {
 protected:
  void SetUp() override { storyVariables = &story_; }
  void TearDown() override { storyVariables = nullptr; }
  // Every line of a save's body, read one by one.
  static std::vector<std::string> ReadBack(const std::string& path) {
    ScriptLoad load;
    std::string identifier, line;
    std::vector<std::string> lines;
    // EXPECT and not ASSERT, as a fatal assertion can only stand in a function that returns void.
    // After a failed open the loop ends at once and the result is empty.
    EXPECT_TRUE(load.Open(path, identifier));
    while (load.ReadLine(line)) lines.push_back(line);
    return lines;
  }
  VariableStore story_;
  TempDirectory dir_;
};

}  // namespace

TEST(ScriptStreamBase, NameAndClose) {
  ScriptStream stream;
  EXPECT_EQ(stream.GetName(), "");
  // Closing a stream that was never opened counts as success.
  EXPECT_TRUE(stream.Close());
  EXPECT_TRUE(stream.SetName("embr0001.sav"));
  EXPECT_EQ(stream.GetName(), "embr0001.sav");
  EXPECT_TRUE(stream.SetName(""));
  EXPECT_EQ(stream.GetName(), "");
  stream.AssignName(std::string("x"));
  EXPECT_EQ(stream.GetName(), "x");
}

TEST(ScriptStreamBase, SplitAtTheFirstTab) {
  struct Case {
    const char* line;
    bool result;
    const char* name;
    const char* value;
  };
  // Without a TAB the whole line becomes the name, the value is emptied and the result is false.
  // With one, either side may be empty.
  const Case cases[] = {
      {"key\tvalue", true, "key", "value"},   {"key\tva\tlue", true, "key", "va\tlue"},
      {"\tvalue", true, "", "value"},         {"key\t", true, "key", ""},
      {"no tab", false, "no tab", ""},        {"", false, "", ""},
  };
  for (const Case& c : cases) {
    // Both start with old text, so the false cases also show that the outputs are replaced.
    std::string name = "old", value = "old";
    EXPECT_EQ(SplitAtTab(c.line, name, value), c.result) << c.line;
    EXPECT_EQ(name, c.name) << c.line;
    EXPECT_EQ(value, c.value) << c.line;
  }
}

TEST_F(ScriptStreamFiles, StoreWritesItsBlockAndReadsItBack) {
  // Inserted out of order on purpose: the body checked below has them in byte order, where "!"
  // comes before the letters.
  story_.Insert("route", "2");
  story_.Insert("!CS1", "a.sc");
  story_.Insert("flag", "1");
  const std::string path = dir_.File("embr0010.sav");
  {
    ScriptSave save;
    ASSERT_TRUE(save.Open(path, "Zavell/EMBERWICKLANTERN 1.00", "comment"));
    EXPECT_EQ(save.GetName(), path);
    ASSERT_TRUE(story_.WriteTo(save));
    // These two lines follow the block, so that the reading below can show that ReadFrom stops
    // right after the end marker.
    ASSERT_TRUE(save.WriteLine(""));
    ASSERT_TRUE(save.WriteLine("tail"));
    ASSERT_TRUE(save.Close());
  }
  // The qualified call takes the base class's Read, which gives the bytes Split wants; the plain
  // dir_.Read is the one compared with text in later tests.
  SaveFileParts parts = Split(dir_.TempDir::Read("embr0010.sav"));
  ASSERT_TRUE(parts.ok);
  EXPECT_EQ(parts.identifier, "Zavell/EMBERWICKLANTERN 1.00");
  EXPECT_EQ(parts.comment, "comment");
  // Open was not given a route: the 2 comes from the route variable in story_, which the fixture
  // made the story store.
  EXPECT_EQ(parts.route, 2);
  EXPECT_EQ(parts.body, "<begin variables>\n!CS1\ta.sc\nflag\t1\nroute\t2\n<end variables>\n\ntail\n");

  ScriptLoad load;
  std::string identifier;
  ASSERT_TRUE(load.Open(path, identifier));
  EXPECT_EQ(identifier, "Zavell/EMBERWICKLANTERN 1.00");
  EXPECT_EQ(load.GetComment(), "comment");
  VariableStore restored;
  restored.Insert("other", "stays");  // reading does not clear the store
  EXPECT_TRUE(restored.ReadFrom(load));
  EXPECT_EQ(restored.Entries(), (VariableList{
                                    {"!CS1", "a.sc"}, {"flag", "1"}, {"other", "stays"}, {"route", "2"}}));
  std::string line;
  EXPECT_TRUE(load.ReadLine(line));
  EXPECT_EQ(line, "");
  EXPECT_TRUE(load.ReadLine(line));
  EXPECT_EQ(line, "tail");
  EXPECT_FALSE(load.ReadLine(line));
  EXPECT_TRUE(load.Close());
  // A closed stream gives no more lines.
  EXPECT_FALSE(load.ReadLine(line));
}

TEST_F(ScriptStreamFiles, ReadingAVariablesBlock) {
  struct Case {
    const char* name;
    std::vector<std::string> lines;
    VariableList expected;
    std::string next;  // the line read after the block
  };
  // The store holds old=x before each case. "old" with an empty value removes it; a first line
  // that is not the begin marker is used up without touching the store, so "a\t1" is left for the
  // next read; a block without its end marker still keeps the pairs it gave.
  const Case cases[] = {
      {"lines without TAB skipped, empty value removes",
       {"<begin variables>", "a\t1", "junk", "old\t", "<end variables>", "after"},
       {{"a", "1"}},
       "after"},
      {"another first line is consumed alone", {"<<begin backlog>>", "a\t1"}, {{"old", "x"}}, "a\t1"},
      {"a block cut short ends at the stream's end", {"<begin variables>", "a\t1"}, {{"a", "1"}, {"old", "x"}}, ""},
  };
  for (const Case& c : cases) {
    const std::string path = dir_.File("v.sav");
    {
      ScriptSave save;
      ASSERT_TRUE(save.Open(path, "id", ""));
      for (const auto& line : c.lines) ASSERT_TRUE(save.WriteLine(line));
      ASSERT_TRUE(save.Close());
    }
    ScriptLoad load;
    std::string identifier;
    ASSERT_TRUE(load.Open(path, identifier));
    VariableStore store;
    store.Insert("old", "x");
    // True in all three cases: neither a foreign first line nor a block cut short counts as a
    // failure.
    EXPECT_TRUE(store.ReadFrom(load));
    EXPECT_EQ(store.Entries(), c.expected) << c.name;
    std::string line;
    // The result goes unchecked because in the cut-short case there is no line left, and line must
    // then be empty.
    load.ReadLine(line);
    EXPECT_EQ(line, c.next) << c.name;
  }
}

// A block's pairs end as one Insert after another would leave them, in the
// order a save writes them and in any other, over what the store held.
TEST_F(ScriptStreamFiles, ABlocksPairsEndAsInsertsInTurn) {
  using Entries = VariableList;
  struct Case {
    const char* name;
    Entries before;
    std::vector<std::string> pairs;
    Entries expected;
    bool changed;  // for a store that held nothing
  };
  // Pairs act in the order they are read, not in name order. With a=1, b=2 and then a with an
  // empty value, only b is left; with b=1 and later b=2, the 2 stays. The last case ends as empty
  // as it began, yet the store must say it changed, while lines without a TAB leave it unchanged.
  const Case cases[] = {
      {"sorted, as a save writes them", {}, {"a\t1", "b\t2", "c\t3"}, {{"a", "1"}, {"b", "2"}, {"c", "3"}}, true},
      {"reversed", {}, {"c\t3", "b\t2", "a\t1"}, {{"a", "1"}, {"b", "2"}, {"c", "3"}}, true},
      {"a name again: the later value", {}, {"b\t1", "a\t1", "b\t2", "c\t3", "c\t4"},
       {{"a", "1"}, {"b", "2"}, {"c", "4"}}, true},
      {"an empty value removes what came before", {}, {"a\t1", "b\t2", "a\t"}, {{"b", "2"}}, true},
      {"the store's own names replaced and removed amid the run",
       {{"b", "old"}, {"d", "old"}, {"f", "old"}},
       {"a\t1", "b\t2", "c\t3", "d\t", "e\t5"},
       {{"a", "1"}, {"b", "2"}, {"c", "3"}, {"e", "5"}, {"f", "old"}}, true},
      {"a removal ahead of the run", {{"m", "x"}, {"z", "y"}}, {"a\t1", "z\t", "n\t2"},
       {{"a", "1"}, {"m", "x"}, {"n", "2"}}, true},
      {"prefixes and the empty name", {}, {"ab\t2", "a\t1", "\tv", "abc\t3"},
       {{"", "v"}, {"a", "1"}, {"ab", "2"}, {"abc", "3"}}, true},
      // Shift-JIS lead bytes are above every ASCII byte in the store's order.
      {"bytes above ASCII", {{"\x82\xa0", "old"}}, {"a\t1", "\x82\xa0\tnew", "\x82\xa2\t2", "z\t3"},
       {{"a", "1"}, {"z", "3"}, {"\x82\xa0", "new"}, {"\x82\xa2", "2"}}, true},
      {"further TABs stay in the value", {}, {"k\tva\tlue"}, {{"k", "va\tlue"}}, true},
      {"lines without a TAB change nothing", {}, {"junk", "more"}, {}, false},
      {"removing a name the store lacks still marks it changed", {}, {"x\t"}, {}, true},
  };
  for (const Case& c : cases) {
    const std::string path = dir_.File("pairs.sav");
    {
      ScriptSave save;
      ASSERT_TRUE(save.Open(path, "id", ""));
      ASSERT_TRUE(save.WriteLine("<begin variables>"));
      for (const std::string& line : c.pairs) ASSERT_TRUE(save.WriteLine(line));
      ASSERT_TRUE(save.WriteLine("<end variables>"));
      // Read again after the block, to prove that the end marker was consumed and nothing past it,
      // whatever the order of the pairs.
      ASSERT_TRUE(save.WriteLine("after"));
      ASSERT_TRUE(save.Close());
    }
    ScriptLoad load;
    std::string identifier;
    ASSERT_TRUE(load.Open(path, identifier));
    VariableStore store;
    for (const auto& [name, value] : c.before) store.Insert(name, value);
    EXPECT_TRUE(store.ReadFrom(load)) << c.name;
    EXPECT_EQ(store.Entries(), c.expected) << c.name;
    // Only a store that started unchanged shows what the reading marked.
    if (c.before.empty()) {
      EXPECT_EQ(store.IsChanged(), c.changed) << c.name;
    }
    std::string line;
    EXPECT_TRUE(load.ReadLine(line));
    EXPECT_EQ(line, "after") << c.name;
  }
}

// A block may hold 65536 variable lines; the 65537th refuses it, the pairs
// read before it staying in the store. Written backwards, so that the
// pairs that wait to be put in order are in place too.
TEST_F(ScriptStreamFiles, AVariablesBlockHoldsAtMost65536Pairs) {
  for (const size_t pairs : {size_t{65536}, size_t{65537}}) {
    SCOPED_TRACE(pairs);
    const std::string path = dir_.File("many.sav");
    {
      std::string block = "<begin variables>\n";
      // Counts down without going below zero, as i is compared before it is lowered. For 65537
      // pairs the first line is v65536 and the last v0.
      for (size_t i = pairs; i-- > 0;) block += "v" + std::to_string(i) + "\t1\n";
      block += "<end variables>";
      ScriptSave save;
      ASSERT_TRUE(save.Open(path, "id", ""));
      // The block goes out as one WriteLine: its inner LFs become line ends for the reader, and
      // WriteLine adds the one after the end marker.
      ASSERT_TRUE(save.WriteLine(block));
      ASSERT_TRUE(save.Close());
    }
    ScriptLoad load;
    std::string identifier;
    ASSERT_TRUE(load.Open(path, identifier));
    VariableStore store;
    const bool whole = pairs == 65536;
    EXPECT_EQ(store.ReadFrom(load), whole);
    // The same size in both runs: with 65537 lines, v65536 down to v1 fill the store and only v0
    // is refused.
    EXPECT_EQ(store.Entries().size(), 65536u);
    // The refused line is the last one written, v0.
    EXPECT_EQ(store.Exists("v0"), whole);
    EXPECT_EQ(store.Exists("v65536"), !whole);
    EXPECT_TRUE(store.Exists("v1"));
    EXPECT_TRUE(store.Exists("v65535"));
  }
}

TEST_F(ScriptStreamFiles, LinesEndAtLineFeedCarriageReturnOrZero) {
  const std::string path = dir_.File("crlf.sav");
  {
    ScriptSave save;
    ASSERT_TRUE(save.Open(path, "id", ""));
    // WriteLine passes CR and zero bytes through unchanged, so this one call reads back as three
    // lines. The zero is added as a string of its own because it would end a plain literal early.
    ASSERT_TRUE(save.WriteLine(std::string("a\r") + "b" + std::string(1, '\0') + "c"));
    ASSERT_TRUE(save.Close());
  }
  const std::vector<std::string> lines = ReadBack(path);
  EXPECT_EQ(lines, (std::vector<std::string>{"a", "b", "c"}));
}

// The reader scans several bytes at a time: an ending at any place in a
// word, beside bytes one bit away from an ending (and Shift-JIS bytes), must
// cut exactly where a byte-by-byte reading would.
TEST_F(ScriptStreamFiles, LineEndsAreFoundAtEveryPlaceInAWord) {
  const std::string nearMisses = "\x0b\x0c\x8a\x8d\x80\x01\xff\x0e\x2a\x8e\x82\xa0";
  std::string body;
  for (const char ending : {'\n', '\r', '\0'})
    for (size_t at = 0; at < 19; ++at) {
      // Each round writes a run of at near-miss bytes, the ending under test, up to nine more near
      // misses and an LF. Runs of 0 to 18 bytes move the ending through more than two eight-byte
      // words, and adding at to the index changes which bytes stand beside it.
      std::string text;
      for (size_t i = 0; i < at; ++i) text += nearMisses[(i + at) % nearMisses.size()];
      body += text + ending + nearMisses.substr(at % 5, 9) + '\n';
    }
  // A plain byte-by-byte split to compare with: it begins with one open line, and every ending
  // opens another.
  std::vector<std::string> expected(1);
  for (const char c : body) {
    if (c == '\n' || c == '\r' || c == '\0')
      expected.emplace_back();
    else
      expected.back() += c;
  }
  // The body ends in an LF, which opened one line too many.
  expected.pop_back();
  const std::string path = dir_.File("ends.sav");
  {
    ScriptSave save;
    ASSERT_TRUE(save.Open(path, "id", ""));
    // The last LF is left off because WriteLine adds it again.
    ASSERT_TRUE(save.WriteLine(body.substr(0, body.size() - 1)));
    ASSERT_TRUE(save.Close());
  }
  const std::vector<std::string> lines = ReadBack(path);
  EXPECT_EQ(lines, expected);
}

TEST_F(ScriptStreamFiles, LongBodiesCrossTheLineBuffer) {
  // Makes a little over 50 KB of text, so the block cannot pass through a small buffer in one
  // piece.
  for (int i = 0; i < 3000; ++i) story_.Set("variable" + std::to_string(i), i);
  const std::string path = dir_.File("big.sav");
  {
    ScriptSave save;
    ASSERT_TRUE(save.Open(path, "id", "c"));
    ASSERT_TRUE(story_.WriteTo(save));
    ASSERT_TRUE(save.Close());
  }
  ScriptLoad load;
  std::string identifier;
  ASSERT_TRUE(load.Open(path, identifier));
  VariableStore restored;
  restored.ReadFrom(load);
  EXPECT_EQ(restored.Entries(), story_.Entries());
}

TEST_F(ScriptStreamFiles, HeaderWithoutRouteWritesZero) {
  const std::string path = dir_.File("r.sav");
  ScriptSave save;
  // story_ is empty here, so there is no route to write and the header must carry zero. The
  // comment is not ASCII and has to come back byte for byte.
  ASSERT_TRUE(save.Open(path, "id", "クイックセーブ"));
  ASSERT_TRUE(save.Close());
  SaveFileParts parts = Split(dir_.TempDir::Read("r.sav"));
  ASSERT_TRUE(parts.ok);
  EXPECT_EQ(parts.route, 0);
  EXPECT_EQ(parts.comment, "クイックセーブ");
  EXPECT_EQ(parts.body, "");
}

TEST_F(ScriptStreamFiles, DamagedHeadersAreRefused) {
  struct Case {
    const char* name;
    std::string bytes;
  };
  // Each one ends before a header string is closed. The last gives its length because of the zero
  // byte inside it.
  const Case cases[] = {
      {"empty", ""},
      {"identifier not ended", "Zavell"},
      {"comment not ended", std::string("id\0comm", 7)},
  };
  for (const Case& c : cases) {
    dir_.Write("bad.sav", c.bytes);
    ScriptLoad load;
    std::string identifier;
    EXPECT_FALSE(load.Open(dir_.File("bad.sav"), identifier)) << c.name;
    std::string line;
    // A refused file must give no lines either.
    EXPECT_FALSE(load.ReadLine(line)) << c.name;
  }
  ScriptLoad load;
  std::string identifier;
  EXPECT_FALSE(load.Open(dir_.File("absent.sav"), identifier));
  // The name is kept even though the open failed.
  EXPECT_EQ(load.GetName(), dir_.File("absent.sav"));
}

TEST_F(ScriptStreamFiles, DamagedBodyEndsTheLines) {
  const std::string path = dir_.File("cut.sav");
  {
    ScriptSave save;
    ASSERT_TRUE(save.Open(path, "id", ""));
    for (int i = 0; i < 200; ++i) save.WriteLine("line " + std::to_string(i));
    ASSERT_TRUE(save.Close());
  }
  auto bytes = dir_.TempDir::Read("cut.sav");
  // Half the file is far more than the eight header bytes, so Open still succeeds and the damage
  // is met only while reading the body.
  bytes.resize(bytes.size() / 2);
  dir_.Write("cut.sav", bytes);
  ScriptLoad load;
  std::string identifier, line;
  ASSERT_TRUE(load.Open(path, identifier));
  // The limit of 1000 in the loop ends the test even if a reader kept giving lines past the
  // damage.
  int count = 0;
  while (load.ReadLine(line) && count < 1000) ++count;
  EXPECT_LT(count, 200);
}

TEST_F(ScriptStreamFiles, FailedWritesAreReportedAndKeepTheOldSave) {
  const std::string path = dir_.File("embr0011.sav");
  dir_.Write("embr0011.sav", std::string("old save"));
  // Thousands of different names and values keep the packed body well above the 256 bytes allowed
  // below. The largest value, 3999 * 7919 = 31668081, fits an int.
  for (int i = 0; i < 4000; ++i) story_.Set("v" + std::to_string(i), i * 7919);
  {
    // Declared before save and so destroyed after it: the limit still holds while the stream's
    // destructor runs.
    FileSizeLimit diskFull(256);
    ScriptSave save;
    ASSERT_TRUE(save.Open(path, "id", "c"));
    bool written = story_.WriteTo(save);
    bool closed = save.Close();
    // The failure may show in the write or only at the close, so the test asks just that the two
    // do not both report success.
    EXPECT_FALSE(written && closed);
  }
  EXPECT_EQ(dir_.Read("embr0011.sav"), "old save");
  // The old save must be the only file in the directory, with no half-written one left beside it.
  EXPECT_EQ(dir_.Names(), std::vector<std::string>{"embr0011.sav"});
  ScriptSave closedStream;
  EXPECT_FALSE(closedStream.WriteLine("no file"));
}

TEST_F(ScriptStreamFiles, AHeaderThatCannotBeWrittenFailsTheOpen) {
  dir_.Write("embr0012.sav", std::string("old save"));
  {
    // Four bytes are fewer than the identifier alone needs, so the header itself cannot be
    // written.
    FileSizeLimit diskFull(4);
    ScriptSave save;
    EXPECT_FALSE(save.Open(dir_.File("embr0012.sav"), "Zavell/EMBERWICKLANTERN 1.00", "comment"));
    EXPECT_FALSE(save.WriteLine("line"));
    // After the failed open there is nothing left to finish, so Close reports success although
    // WriteLine is refused.
    EXPECT_TRUE(save.Close());
  }
  EXPECT_EQ(dir_.Read("embr0012.sav"), "old save");
  EXPECT_EQ(dir_.Names(), std::vector<std::string>{"embr0012.sav"});
}

TEST_F(ScriptStreamFiles, OpenReplacesTheIdentifierItIsGiven) {
  const std::string path = dir_.File("id.sav");
  {
    ScriptSave save;
    ASSERT_TRUE(save.Open(path, "Zavell/EMBERWICKLANTERN 1.00", "c"));
    ASSERT_TRUE(save.Close());
  }
  ScriptLoad load;
  // Longer than the identifier in the file, so text that was only overwritten at its start or
  // appended to would show.
  std::string identifier = "left over from an earlier slot";
  ASSERT_TRUE(load.Open(path, identifier));
  EXPECT_EQ(identifier, "Zavell/EMBERWICKLANTERN 1.00");
  EXPECT_EQ(load.GetComment(), "c");
}

TEST_F(ScriptStreamFiles, LinesLongerThanTheCapFailTheRead) {
  constexpr size_t kCap = ScriptLoad::kMaxLineBytes;
  static_assert(kCap >= 64 * 1024);
  const std::string path = dir_.File("long.sav");
  {
    ScriptSave save;
    ASSERT_TRUE(save.Open(path, "id", ""));
    // A line of exactly the cap is still read; one byte more is refused.
    ASSERT_TRUE(save.WriteLine(std::string(kCap, 'a')));
    ASSERT_TRUE(save.WriteLine(std::string(kCap + 1, 'b')));
    ASSERT_TRUE(save.WriteLine("after"));
    ASSERT_TRUE(save.Close());
  }
  ScriptLoad load;
  std::string identifier, line;
  ASSERT_TRUE(load.Open(path, identifier));
  ASSERT_TRUE(load.ReadLine(line));
  EXPECT_EQ(line.size(), kCap);
  EXPECT_FALSE(load.ReadLine(line));
  // The refused line may leave part of itself in the output, but no more than the cap.
  EXPECT_LE(line.size(), kCap);
  // The stream does not pick up in the middle of the refused line.
  EXPECT_FALSE(load.ReadLine(line));
}

TEST_F(ScriptStreamFiles, ADamagedFileOfOneEndlessLineStopsAtTheCap) {
  // 64 MB of one byte compress to about 64 KB: the read must not grow with it.
  const std::string path = dir_.File("endless.sav");
  {
    ScriptSave save;
    ASSERT_TRUE(save.Open(path, "id", ""));
    ASSERT_TRUE(save.WriteLine(std::string(size_t(64) << 20, 'x')));
    ASSERT_TRUE(save.Close());
  }
  ScriptLoad load;
  std::string identifier, line;
  ASSERT_TRUE(load.Open(path, identifier));
  EXPECT_FALSE(load.ReadLine(line));
  // Twice the cap leaves room for a string that grows by doubling, yet stays far below the 64 MB
  // the line would inflate to.
  EXPECT_LE(line.capacity(), 2 * ScriptLoad::kMaxLineBytes);
}

TEST_F(ScriptStreamFiles, BlocksOfLinesAndSingleLinesKeepTheirOrder) {
  // A block large enough to go to the compressor on its own, between lines
  // that wait in the stream's buffer.
  std::string big;
  // Lists every line in writing order; the loop adds each row both here and to big, and "last"
  // goes in after it.
  std::vector<std::string> expected = {"first", "b\tc", "d", "middle"};
  for (int i = 0; i < 9000; ++i) {
    expected.push_back("row" + std::to_string(i) + "\t" + std::string(static_cast<size_t>(i % 13), 'x'));
    big += expected.back() + '\n';
  }
  expected.push_back("last");
  const std::string path = dir_.File("blocks.sav");
  {
    ScriptSave save;
    ASSERT_TRUE(save.Open(path, "id", ""));
    ASSERT_TRUE(save.WriteLine("first"));
    // WriteLines takes text that carries its own LFs, whereas WriteLine adds one to what it is
    // given.
    ASSERT_TRUE(save.WriteLines("b\tc\nd\n"));
    ASSERT_TRUE(save.WriteLine("middle"));
    ASSERT_GT(big.size(), 64u * 1024);
    ASSERT_TRUE(save.WriteLines(big));
    // An empty block writes nothing, not even an empty line.
    ASSERT_TRUE(save.WriteLines(""));
    ASSERT_TRUE(save.WriteLine("last"));
    ASSERT_TRUE(save.Close());
  }
  std::string body;
  for (const std::string& line : expected) body += line + '\n';
  // The bytes are compared first without ScriptLoad, then the lines through it, so a fault can be
  // placed on the writing or the reading side.
  EXPECT_EQ(Split(dir_.TempDir::Read("blocks.sav")).body, body);
  const std::vector<std::string> lines = ReadBack(path);
  EXPECT_EQ(lines, expected);
}

TEST_F(ScriptStreamFiles, ViewsGiveEveryLineAlsoWhereItCrossesABlock) {
  // Lengths that put line ends, and lines, across every block boundary.
  std::vector<std::string> expected;
  std::string body;
  for (size_t i = 0; body.size() < 5 * 64 * 1024; ++i) {
    // Since 37 and 301 share no factor, the lengths run through every value from 0 to 300 before
    // they repeat: 0, 37, 74 and so on, with 32 at i = 9.
    expected.push_back(std::string(i * 37 % 301, static_cast<char>('a' + i % 26)));
    body += expected.back() + '\n';
  }
  const std::string path = dir_.File("views.sav");
  {
    ScriptSave save;
    ASSERT_TRUE(save.Open(path, "id", ""));
    ASSERT_TRUE(save.WriteLines(body));
    ASSERT_TRUE(save.Close());
  }
  ScriptLoad load;
  std::string identifier;
  ASSERT_TRUE(load.Open(path, identifier));
  std::vector<std::string> lines;
  std::string_view view;
  while (load.ReadLineView(view)) lines.emplace_back(view);
  EXPECT_EQ(lines, expected);
  // Reading on at the end keeps failing, and the view is emptied.
  EXPECT_FALSE(load.ReadLineView(view));
  EXPECT_TRUE(view.empty());
}

// A save's own stream is read whole, any other in blocks: both give the same
// lines, where a line crosses a block too, an empty line after each CR of a
// CR LF, the same last line without its end, and the same cap on a line.
TEST_F(ScriptStreamFiles, WholeAndBlockReadingGiveTheSameLines) {
  // The length is given because of the zero bytes: "id", "c", their two ends and a route of four
  // zeros make nine.
  const std::string header("id\0c\0\0\0\0\0", 9);
  std::vector<std::string> expected;
  std::string body;
  for (size_t i = 0; body.size() < 3 * 64 * 1024; ++i) {
    expected.push_back("k" + std::to_string(i) + "\t" + std::string(i * 53 % 409, static_cast<char>('a' + i % 26)));
    body += expected.back() + (i % 7 == 3 ? "\r\n" : "\n");
    if (i % 7 == 3) expected.emplace_back();
  }
  body += "tail";
  // A short line, one a byte over the cap, and a third that must not be reached.
  const std::string over = "x\n" + std::string(ScriptLoad::kMaxLineBytes + 1, 'y') + "\nz\n";
  struct Case {
    const char* name;
    std::string lines, overlong;
    bool whole;
  };
  const Case cases[] = {{"whole", FullWindowSave(header, body), FullWindowSave(header, over), true},
                        {"blocks", SmallWindowSave(header, body), SmallWindowSave(header, over), false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_FALSE(c.lines.empty());
    dir_.Write("lines.sav", c.lines);
    ScriptLoad load;
    std::string identifier;
    ASSERT_TRUE(load.Open(dir_.File("lines.sav"), identifier));
    EXPECT_EQ(identifier, "id");
    EXPECT_EQ(load.GetComment(), "c");
    // Tells the two ways of reading apart, so that equal lines do not hide that one way was used
    // for both files.
    EXPECT_EQ(load.KeepsLinesUntilClose(), c.whole);
    // Each view is copied before the next read, as the stream read in blocks does not keep its
    // lines until it is closed.
    std::vector<std::string> lines;
    std::string_view view;
    while (load.ReadLineView(view)) lines.emplace_back(view);
    EXPECT_EQ(lines, expected);
    // The last line comes without its end: the read says the stream ended.
    EXPECT_EQ(view, "tail");
    EXPECT_FALSE(load.ReadLineView(view));
    EXPECT_TRUE(view.empty());

    dir_.Write("over.sav", c.overlong);
    ScriptLoad capped;
    ASSERT_TRUE(capped.Open(dir_.File("over.sav"), identifier));
    ASSERT_TRUE(capped.ReadLineView(view));
    EXPECT_EQ(view, "x");
    EXPECT_FALSE(capped.ReadLineView(view));
    EXPECT_LE(view.size(), ScriptLoad::kMaxLineBytes);
    // The refusal lasts: neither the rest of the long line nor "z" after it is given.
    EXPECT_FALSE(capped.ReadLineView(view));
  }
}
