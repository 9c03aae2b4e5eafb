#include <gtest/gtest.h>

#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "runtime/io/MemoryStream.h"
#include "runtime/archive/PazArchive.h"
#include "tests/runtime/archive/ArchiveFixtures.h"
#include "tests/support/TempDir.h"

namespace {

std::vector<PazWriterEntry> SampleEntries() {
  return {
      {"empty.txt", {}},
      {"one.bin", {0x7F}},
      {"thirteen.bin", Noise(13, 1)},
      {"Noise.OGG", Noise(10000, 2)},
      {"story\\scene01.sc", Text(300000, 3)},
      {"\x82\xA0" "BG.png", Noise(4097, 4)},
  };
}

struct Configuration {
  const char* what;
  int archive;
  bool compress;
};

// Every configuration the player reads: enciphered stored and zlib entries,
// and the movie archive's substituted stored entries (and its zlib entries,
// which are read without substitution).
TEST(PazArchive, EveryConfigurationReadsBackByteForByte) {
  const Configuration configurations[] = {
      {"enciphered zlib", 0, true},
      {"enciphered stored", 3, false},
      {"substituted stored", 9, false},
      {"movie archive, zlib", 9, true},
  };
  for (const auto& c : configurations) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    auto options = OptionsFor(c.archive, c.compress);
    if (c.archive == 9 && c.compress) options.compress = true;  // a part the packer does not make for 9
    const auto entries = SampleEntries();
    dir.Write("part.paz", Pack(entries, options));
    ConfiguredArchive a(c.archive);
    ASSERT_TRUE(a.reader.Open(dir.File("part").c_str()));
    for (const auto& e : entries) {
      SCOPED_TRACE(e.name);
      ASSERT_TRUE(a.reader.OpenEntry(e.name.c_str()));
      ASSERT_EQ(a.reader.Size(), e.data.size());
      EXPECT_EQ(ReadWhole(a.reader, 777), e.data);
      // Seeking to 0 restarts the entry; a memory copy sees the same bytes.
      ASSERT_TRUE(a.reader.Seek(0));
      MemoryStream copy;
      EXPECT_TRUE(copy.LoadFrom(&a.reader));
      copy.OpenEntry("x");
      EXPECT_EQ(ReadWhole(copy), e.data);
    }
  }
}

TEST(PazArchive, SubstitutionHidesTheBytesOnDisk) {
  TempDir dir;
  const std::vector<uint8_t> plain = Bytes("a movie's bytes, stored but substituted");
  dir.Write("mov.paz", Pack({{"m.mpg", plain}}, OptionsFor(9, false)));
  const auto onDisk = dir.Read("mov.paz");
  EXPECT_EQ(std::search(onDisk.begin(), onDisk.end(), plain.begin(), plain.end()), onDisk.end());
}

TEST(PazArchive, PatchPartThreeAloneReplacesBaseEntries) {
  TempDir dir;
  const auto o = OptionsFor(1, true);
  dir.Write("bg.paz", Pack({{"a.png", Bytes("base a")}, {"b.png", Bytes("base b")}}, o));
  dir.Write("bg3.paz", Pack({{"A.PNG", Bytes("patched a")}, {"c.png", Bytes("new c")}}, o));
  ConfiguredArchive a(1);
  ASSERT_TRUE(a.reader.Open(dir.File("bg").c_str()));
  const std::pair<const char*, const char*> expected[] = {
      {"a.png", "patched a"}, {"b.png", "base b"}, {"c.png", "new c"}};
  for (auto [name, text] : expected) {
    ASSERT_TRUE(a.reader.OpenEntry(name)) << name;
    EXPECT_EQ(ReadWhole(a.reader), Bytes(text)) << name;
  }
  EXPECT_EQ(a.reader.Entries().at("a.png").part, 3u);
  EXPECT_EQ(a.reader.Entries().at("b.png").part, 0u);
}

TEST(PazArchive, NamesFoldAsciiButNotDoubleByteCharacters) {
  TempDir dir;
  // 0x82 0x41: a double-byte character whose second byte is "A".
  dir.Write("st.paz", Pack({{"Face01.PNG", Bytes("face")}, {"\x82" "A" "x.png", Bytes("kana")}}, OptionsFor(3, true)));
  ConfiguredArchive a(3);
  ASSERT_TRUE(a.reader.Open(dir.File("st").c_str()));
  EXPECT_TRUE(a.reader.OpenEntry("face01.png"));
  EXPECT_TRUE(a.reader.OpenEntry("FACE01.PNG"));
  EXPECT_TRUE(a.reader.OpenEntry("\x82" "A" "X.PNG"));
  EXPECT_EQ(ReadWhole(a.reader), Bytes("kana"));
  EXPECT_FALSE(a.reader.OpenEntry("\x82" "a" "x.png"));
  EXPECT_EQ(a.reader.GetEntryName(), "\x82" "a" "x.png");
  EXPECT_FALSE(a.reader.OpenEntry("MISSING.PNG"));
  EXPECT_EQ(a.reader.GetEntryName(), "missing.png");  // folded, also after a failed open
}

TEST(PazArchive, EncipheredStoredEntryIsReadAllOrNothing) {
  TempDir dir;
  const auto data = Noise(25, 9);
  dir.Write("sys.paz", Pack({{"w.wav", data}}, OptionsFor(4, false)));
  ConfiguredArchive a(4);
  ASSERT_TRUE(a.reader.Open(dir.File("sys").c_str()));
  ASSERT_TRUE(a.reader.OpenEntry("w.wav"));
  uint8_t buffer[32];
  EXPECT_EQ(a.reader.Read(buffer, 10), 10);
  EXPECT_EQ(a.reader.Read(buffer, 10), 10);
  EXPECT_EQ(a.reader.Read(buffer, 10), 0);  // only 5 left: nothing
  EXPECT_EQ(a.reader.Read(buffer, 5), 5);
  ASSERT_TRUE(a.reader.Seek(0));
  EXPECT_EQ(a.reader.Read(buffer, 25), 25);
  EXPECT_EQ(std::vector<uint8_t>(buffer, buffer + 25), data);
}

TEST(PazArchive, SeekOnACompressedEntryDoesNotMoveTheStream) {
  TempDir dir;
  const auto data = Text(20000, 5);
  dir.Write("scr.paz", Pack({{"s.sc", data}}, OptionsFor(0, true)));
  ConfiguredArchive a(0);
  ASSERT_TRUE(a.reader.Open(dir.File("scr").c_str()));
  ASSERT_TRUE(a.reader.OpenEntry("s.sc"));
  std::vector<uint8_t> first(100), next(100);
  ASSERT_EQ(a.reader.Read(first.data(), 100), 100);
  EXPECT_TRUE(a.reader.Seek(5000));
  ASSERT_EQ(a.reader.Read(next.data(), 100), 100);
  EXPECT_EQ(next, std::vector<uint8_t>(data.begin() + 100, data.begin() + 200));
  ASSERT_TRUE(a.reader.Seek(0));
  ASSERT_EQ(a.reader.Read(next.data(), 100), 100);
  EXPECT_EQ(next, first);
}

TEST(PazArchive, MovieEntriesSeekFreelyAndStopAtTheirEnd) {
  TempDir dir;
  const auto first = Noise(10000, 6), second = Noise(300, 7);
  dir.Write("mov.paz", Pack({{"a.mpg", first}, {"b.mpg", second}}, OptionsFor(9, false)));
  ConfiguredArchive a(9);
  ASSERT_TRUE(a.reader.Open(dir.File("mov").c_str()));
  ASSERT_TRUE(a.reader.OpenEntry("a.mpg"));
  ASSERT_TRUE(a.reader.Seek(9990));
  uint8_t buffer[64];
  // A read past the entry's end gets what is left, never the next entry's bytes.
  ASSERT_EQ(a.reader.Read(buffer, 64), 10);
  EXPECT_EQ(std::vector<uint8_t>(buffer, buffer + 10), std::vector<uint8_t>(first.end() - 10, first.end()));
  EXPECT_EQ(a.reader.Read(buffer, 64), 0);
  ASSERT_TRUE(a.reader.Seek(1234));
  ASSERT_EQ(a.reader.Read(buffer, 4), 4);
  EXPECT_EQ(std::vector<uint8_t>(buffer, buffer + 4), std::vector<uint8_t>(first.begin() + 1234, first.begin() + 1238));
}

TEST(PazArchive, ReadsBeforeOpenAndAfterCloseGiveMinusOne) {
  TempDir dir;
  dir.Write("se.paz", Pack({{"x.wav", Bytes("x")}}, OptionsFor(7, true)));
  ConfiguredArchive a(7);
  uint8_t b[4];
  EXPECT_EQ(a.reader.Read(b, 1), -1);
  EXPECT_FALSE(a.reader.Seek(0));
  EXPECT_FALSE(a.reader.Open(dir.File("missing").c_str()));
  EXPECT_EQ(a.reader.Read(b, 1), -1);
  ASSERT_TRUE(a.reader.Open(dir.File("se").c_str()));
  ASSERT_TRUE(a.reader.OpenEntry("x.wav"));
  EXPECT_EQ(a.reader.Read(b, 4), 1);
  a.reader.Close();
  EXPECT_EQ(a.reader.Read(b, 1), -1);
  EXPECT_FALSE(a.reader.OpenEntry("x.wav"));
}

// The entry key's schedule costs about as much as 4 KB deciphered: an
// archive runs it for its first entry only, and again only for a new key.
TEST(PazArchive, TheEntryKeyScheduleRunsOncePerArchiveAndKey) {
  TempDir dir;
  std::vector<PazWriterEntry> entries;
  for (int i = 0; i < 50; ++i) entries.push_back({"s" + std::to_string(i) + ".sc", Text(40, i)});
  dir.Write("scr.paz", Pack(entries, OptionsFor(0, true)));
  ConfiguredArchive a(0);
  ASSERT_TRUE(a.reader.Open(dir.File("scr").c_str()));
  const uint64_t before = BlowfishCipher::SchedulesRun();
  for (int round = 0; round < 3; ++round)
    for (const auto& e : entries) {
      ASSERT_TRUE(a.reader.OpenEntry(e.name.c_str()));
      EXPECT_EQ(ReadWhole(a.reader), e.data);
    }
  EXPECT_EQ(BlowfishCipher::SchedulesRun() - before, 1u);
  // Another key is scheduled anew: an entry deciphered with it is not the
  // entry; the right key given back reads it again.
  BlowfishEncryptionKey other;
  other.SetKey("not the entry key", 17);
  a.reader.SetEntryKey(&other);
  ASSERT_TRUE(a.reader.OpenEntry("s1.sc"));
  EXPECT_NE(ReadWhole(a.reader), entries[1].data);
  a.reader.SetEntryKey(&a.keys.entry[0]);
  ASSERT_TRUE(a.reader.OpenEntry("s1.sc"));
  EXPECT_EQ(ReadWhole(a.reader), entries[1].data);
  EXPECT_EQ(BlowfishCipher::SchedulesRun() - before, 3u);
}

// A clone reads the same archive with the same keys (and substitution).
TEST(PazArchive, CloneCarriesKeysAndSubstitution) {
  TempDir dir;
  const auto data = Noise(5000, 8);
  for (int n : {6, 9}) {
    SCOPED_TRACE(n);
    dir.Write("part.paz", Pack({{"v.ogg", data}}, OptionsFor(n, n != 9)));
    ConfiguredArchive a(n);
    ASSERT_TRUE(a.reader.Open(dir.File("part").c_str()));
    auto clone = a.reader.Clone();
    ASSERT_NE(clone, nullptr);
    ASSERT_TRUE(clone->OpenEntry("v.ogg"));
    EXPECT_EQ(ReadWhole(*clone), data);
  }
}

TEST(PazArchive, SameNameTwiceFirstWinsInTheBaseLastInAPatch) {
  TempDir dir;
  // Plain parts (no keys) written field by field: the packer refuses duplicates.
  auto part = [](const std::string& first, const std::string& second) {
    std::vector<RawRecord> records = {{"dup.txt", 0, 0, 0, 0, 0}, {"DUP.TXT", 0, 0, 0, 0, 0}};
    const size_t indexSize = RawIndex(2, records, nullptr).size();
    const uint64_t base = 4 + indexSize;
    records[0] = {"dup.txt", base, static_cast<uint32_t>(first.size()), static_cast<uint32_t>(first.size()), 8, 0};
    records[1] = {"DUP.TXT", base + first.size(), static_cast<uint32_t>(second.size()), static_cast<uint32_t>(second.size()), 8, 0};
    return RawPart(RawIndex(2, records, nullptr), Bytes(first + second));
  };
  dir.Write("x.paz", part("one", "two"));
  dir.Write("x1.paz", part("three", "four"));
  PazArchive plain;
  ASSERT_TRUE(plain.Open(dir.File("x").c_str()));
  ASSERT_TRUE(plain.OpenEntry("dup.txt"));
  EXPECT_EQ(ReadWhole(plain), Bytes("four"));
  std::remove(dir.File("x1.paz").c_str());
  ASSERT_TRUE(plain.Open(dir.File("x").c_str()));
  ASSERT_TRUE(plain.OpenEntry("dup.txt"));
  EXPECT_EQ(ReadWhole(plain), Bytes("one"));
}

TEST(PazArchive, OpenPartAddsNamesAndKeepsEarlierEntriesReadable) {
  TempDir dir;
  const auto o = OptionsFor(4, true);
  dir.Write("sys.paz", Pack({{"a.png", Bytes("from base")}}, o));
  dir.Write("extra.paz", Pack({{"a.png", Bytes("from extra")}, {"e.png", Bytes("extra only")}}, o));
  ConfiguredArchive a(4);
  ASSERT_TRUE(a.reader.Open(dir.File("sys").c_str()));
  ASSERT_TRUE(a.reader.OpenPart(dir.File("extra").c_str()));
  ASSERT_TRUE(a.reader.OpenEntry("a.png"));
  EXPECT_EQ(ReadWhole(a.reader), Bytes("from base"));
  ASSERT_TRUE(a.reader.OpenEntry("e.png"));
  EXPECT_EQ(ReadWhole(a.reader), Bytes("extra only"));
}

// Damaged parts: as a base part each fails the open; as a patch part each is
// left out as a whole, and the base and the other patches stay readable.
TEST(PazArchive, DamagedPartsAreLeftOutWhole) {
  const uint8_t* key = CurrentKeys().index[1].data();
  const auto good = Pack({{"a.png", Bytes("patch 2 a")}}, OptionsFor(1, true));
  const uint64_t past = 1ull << 40;
  struct Damage {
    const char* what;
    std::vector<uint8_t> part;
  };
  std::vector<Damage> damages = {
      {"empty file", {}},
      {"length only", {8, 0, 0}},
      {"index length past the file", RawPart(RawIndex(0, {}, key), {}) },
      {"index length not a multiple of 8", {}},
      {"truncated inside the index", std::vector<uint8_t>(good.begin(), good.begin() + 20)},
      {"count that cannot fit", RawPart(RawIndex(0x7FFFFFFF, {}, key), {})},
      {"name running past the block", {}},
      {"entry data past the file", RawPart(RawIndex(1, {{"a.png", past, 8, 8, 8, 0}}, key), {})},
      {"enciphered length not a multiple of 8", RawPart(RawIndex(1, {{"a.png", 0, 4, 4, 12, 0}}, key), std::vector<uint8_t>(64))},
      {"used length past the enciphered block", RawPart(RawIndex(1, {{"a.png", 0, 64, 64, 8, 0}}, key), std::vector<uint8_t>(64))},
      {"unknown method", RawPart(RawIndex(1, {{"a.png", 0, 0x7FFFFFFF, 8, 8, 2}}, key), std::vector<uint8_t>(64))},
      {"impossible inflation", RawPart(RawIndex(1, {{"a.png", 0, 0x7FFFFFFF, 8, 8, 1}}, key), std::vector<uint8_t>(64))},
  };
  damages[2].part[0] = 200;  // the length field now claims more than the file holds
  {
    auto p = RawPart(RawIndex(0, {}, key), {});
    p.push_back(0);
    p.push_back(0);
    p[0] = static_cast<uint8_t>(p[0] + 2);
    damages[3].part = p;
  }
  {
    // One record whose name has no ending zero inside the block.
    std::vector<uint8_t> index;
    Put32(index, 1);
    index.resize(40, 'n');
    BlowfishCipher(key, 32).EncryptBlocks(index.data(), 5);
    damages[6].part = RawPart(index, {});
  }
  for (const auto& d : damages) {
    SCOPED_TRACE(d.what);
    TempDir dir;
    const auto o = OptionsFor(1, true);
    dir.Write("bg.paz", Pack({{"a.png", Bytes("base a")}, {"b.png", Bytes("base b")}}, o));
    dir.Write("bg1.paz", d.part);
    dir.Write("bg2.paz", good);
    ConfiguredArchive a(1);
    ASSERT_TRUE(a.reader.Open(dir.File("bg").c_str()));
    ASSERT_TRUE(a.reader.OpenEntry("b.png"));
    EXPECT_EQ(ReadWhole(a.reader), Bytes("base b"));
    ASSERT_TRUE(a.reader.OpenEntry("a.png"));
    EXPECT_EQ(ReadWhole(a.reader), Bytes("patch 2 a"));
    EXPECT_EQ(a.reader.Entries().size(), 2u);

    dir.Write("bg.paz", d.part);
    ConfiguredArchive base(1);
    EXPECT_FALSE(base.reader.Open(dir.File("bg").c_str()));
    EXPECT_FALSE(base.reader.IsOpened());
  }
}

// A zlib stream damaged after the index was read: the read gives 0, and the
// entry reads again after a seek to 0 up to the same point.
TEST(PazArchive, DamagedStreamReadsZeroUntilRestarted) {
  TempDir dir;
  const auto data = Text(50000, 11);
  auto o = OptionsFor(5, true);
  o.entryKey = nullptr;  // plain entry data, so the test can damage it
  auto part = Pack({{"m.ogg", data}}, o);
  const size_t middle = part.size() - 200;
  for (size_t i = middle; i < middle + 50; ++i) part[i] ^= 0x5A;
  dir.Write("bgm.paz", part);
  PazArchive reader;
  ArchiveKeyObjects keys;
  keys.Build(CurrentKeys());
  reader.SetIndexKey(&keys.index[5]);
  ASSERT_TRUE(reader.Open(dir.File("bgm").c_str()));
  ASSERT_TRUE(reader.OpenEntry("m.ogg"));
  std::vector<uint8_t> buffer(data.size());
  int32_t total = 0, n;
  while ((n = reader.Read(buffer.data() + total, static_cast<uint32_t>(buffer.size()) - total)) > 0) total += n;
  EXPECT_LT(total, static_cast<int32_t>(data.size()));
  EXPECT_EQ(reader.Read(buffer.data(), 10), 0);
  ASSERT_TRUE(reader.Seek(0));
  EXPECT_GT(reader.Read(buffer.data(), 100), 0);
}

// One stream state serves every entry: whatever the entry before left it at
// (part-way, at its end, failed on damage), the next one reads from its own
// start, in pieces or whole.
TEST(PazArchive, EachEntryStreamsFromItsOwnStartWhateverTheLastOneLeft) {
  const std::vector<PazWriterEntry> entries = {
      {"a.sc", Text(30000, 31)}, {"b.sc", Text(70000, 32)}, {"bad.sc", Text(40000, 33)}, {"c.bin", Noise(5000, 34)}};
  for (const bool enciphered : {true, false}) {
    SCOPED_TRACE(enciphered ? "enciphered" : "plain");
    auto o = OptionsFor(0, true);
    if (!enciphered) o.entryKey = nullptr;
    auto part = Pack(entries, o);
    TempDir dir;
    dir.Write("scr.paz", part);
    uint64_t badAt = 0;
    {
      ConfiguredArchive probe(0);
      ASSERT_TRUE(probe.reader.Open(dir.File("scr").c_str()));
      const PazEntry& bad = probe.reader.Entries().at("bad.sc");
      badAt = bad.offset + 8;  // its first block's code tables
    }
    for (uint64_t i = badAt; i < badAt + 16; ++i) part[i] ^= 0x5A;
    dir.Write("scr.paz", part);
    ConfiguredArchive a(0);
    if (!enciphered) a.reader.SetEntryKey(nullptr);
    ASSERT_TRUE(a.reader.Open(dir.File("scr").c_str()));
    const auto& aData = entries[0].data;
    const auto& bData = entries[1].data;
    const auto& cData = entries[3].data;
    std::vector<uint8_t> buffer(100000);

    ASSERT_TRUE(a.reader.OpenEntry("a.sc"));
    ASSERT_EQ(a.reader.Read(buffer.data(), 1000), 1000);  // left part-way
    ASSERT_TRUE(a.reader.OpenEntry("b.sc"));
    EXPECT_EQ(ReadWhole(a.reader, 333), bData);  // left at its end
    ASSERT_TRUE(a.reader.OpenEntry("bad.sc"));
    EXPECT_LT(ReadWhole(a.reader, 4096).size(), 40000u);  // left failed
    ASSERT_TRUE(a.reader.OpenEntry("a.sc"));
    EXPECT_EQ(ReadWhole(a.reader, 4096), aData);
    ASSERT_TRUE(a.reader.OpenEntry("c.bin"));
    ASSERT_EQ(a.reader.Read(buffer.data(), 5000), 5000);  // whole in one call
    EXPECT_TRUE(std::equal(cData.begin(), cData.end(), buffer.begin()));
    // A piece first, then one call for the rest: the rest follows the piece.
    ASSERT_TRUE(a.reader.OpenEntry("b.sc"));
    ASSERT_EQ(a.reader.Read(buffer.data(), 100), 100);
    ASSERT_EQ(a.reader.Read(buffer.data() + 100, 70000), 69900);
    EXPECT_TRUE(std::equal(bData.begin(), bData.end(), buffer.begin()));
  }
}

// The buffer an enciphered entry is deciphered into stays for the next entry
// while it holds at most 4 MiB; a larger one is let go with its entry, and
// Close lets any go.
TEST(PazArchive, TheDecipheringBufferKeptBetweenEntriesHoldsAtMostFourMebibytes) {
  const uint32_t fourMiB = 4u << 20;
  const std::vector<PazWriterEntry> entries = {
      {"small.dat", Noise(1000, 41)}, {"four.dat", Noise(fourMiB, 42)}, {"over.dat", Noise(fourMiB + 1, 43)}};
  TempDir dir;
  dir.Write("sys.paz", Pack(entries, OptionsFor(3, false)));
  ConfiguredArchive a(3);
  ASSERT_TRUE(a.reader.Open(dir.File("sys").c_str()));
  struct Step {
    const char* entry;
    uint32_t keptAfter;
  };
  const Step steps[] = {
      {"small.dat", 1000},
      {"four.dat", fourMiB},
      {"small.dat", fourMiB},  // the larger buffer serves the smaller entry
      {"over.dat", 0},         // 4 MiB and 8 bytes, enciphered
      {"small.dat", 1000},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.entry);
    ASSERT_TRUE(a.reader.OpenEntry(s.entry));
    const auto& expected = std::find_if(entries.begin(), entries.end(), [&](const auto& e) { return e.name == s.entry; })->data;
    EXPECT_EQ(ReadWhole(a.reader, 1u << 20), expected);
    a.reader.CloseEntry();
    EXPECT_EQ(a.reader.KeptEntryBytes(), s.keptAfter);
  }
  a.reader.Close();
  EXPECT_EQ(a.reader.KeptEntryBytes(), 0u);
}

// An enciphered zlib entry read whole in one call, its record written field by
// field so that the index can disagree with the stream: the reader never hands
// out more than the index says, stops where the stream ends, and refuses a
// stream whose data or check sum is damaged.
TEST(PazArchive, WholeReadOfAnEncipheredStreamKeepsToTheIndexAndTheStream) {
  const auto data = Text(60000, 21);
  uLongf packedSize = compressBound(static_cast<uLong>(data.size()));
  std::vector<uint8_t> packed(packedSize);
  ASSERT_EQ(compress2(packed.data(), &packedSize, data.data(), static_cast<uLong>(data.size()), 6), Z_OK);
  packed.resize(packedSize);
  const uint32_t n = static_cast<uint32_t>(data.size());
  struct Case {
    const char* what;
    uint32_t indexLength;  // what the index says the entry inflates to
    size_t damageAt;       // a byte of the stream flipped; SIZE_MAX: none
    int32_t expected;      // what one Read of the whole entry gives
  };
  const Case cases[] = {
      {"intact", n, SIZE_MAX, int32_t(n)},
      {"index shorter than the stream", n - 100, SIZE_MAX, int32_t(n - 100)},
      {"index longer than the stream", n + 100, SIZE_MAX, int32_t(n)},
      {"check sum damaged", n, packed.size() - 2, 0},
      {"data damaged", n, packed.size() / 2, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto stream = packed;
    if (c.damageAt != SIZE_MAX) stream[c.damageAt] ^= 0x5A;
    const uint32_t stored = static_cast<uint32_t>(stream.size());
    stream.resize((stream.size() + 7) & ~size_t{7}, 0);
    BlowfishCipher(CurrentKeys().entry[0].data(), 32).EncryptBlocks(stream.data(), stream.size() / 8);
    const uint8_t* indexKey = CurrentKeys().index[0].data();
    std::vector<RawRecord> records = {{"s.sc", 0, c.indexLength, stored, static_cast<uint32_t>(stream.size()), 1}};
    records[0].offset = 4 + RawIndex(1, records, indexKey).size();
    TempDir dir;
    dir.Write("scr.paz", RawPart(RawIndex(1, records, indexKey), stream));
    ConfiguredArchive a(0);
    ASSERT_TRUE(a.reader.Open(dir.File("scr").c_str()));
    ASSERT_TRUE(a.reader.OpenEntry("s.sc"));
    std::vector<uint8_t> out(c.indexLength);
    const int32_t got = a.reader.Read(out.data(), c.indexLength);
    EXPECT_EQ(got, c.expected);
    if (got > 0) {
      EXPECT_TRUE(std::equal(out.begin(), out.begin() + got, data.begin()));
    }
    EXPECT_EQ(a.reader.Read(out.data(), c.indexLength), 0);  // nothing after the end
    // Restarted, the same entry reads the same in pieces up to where it stops.
    ASSERT_TRUE(a.reader.Seek(0));
    const auto pieces = ReadWhole(a.reader, 4096);
    if (c.expected > 0) {
      EXPECT_EQ(pieces, std::vector<uint8_t>(data.begin(), data.begin() + c.expected));
    }
  }
}

}  // namespace
