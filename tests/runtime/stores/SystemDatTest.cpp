/*
 * Checks how a variable store is kept in "system.dat": a four-byte text size, a zlib stream of
 * "name TAB value" lines ended by a zero byte, and zero padding to eight bytes, all enciphered
 * with Blowfish. A helper opens a file-backed store that loads at once and saves when destroyed,
 * so each scope acts as one run of the program. Two more helpers decode and build the file with
 * zlib directly, so that a mistake shared by the store's reader and writer cannot hide. Later
 * tests damage the file, cut off writing and change the key.
 */
#include <dlfcn.h>
#include <unistd.h>
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "runtime/archive/ArchiveKeys.h"
#include "runtime/archive/Blowfish.h"
#include "runtime/stores/VariableStore.h"
#include "tests/support/DebugLines.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/TempDirectory.h"

namespace {

// Six bytes long, a length that some calls below write out as 6. It also has to equal the key a
// store uses when given none, because the last test decodes such a store with it.
const std::string kKey = "tesvor";

// Opens the store as a program start would. Encryption, key and file name must be set before Load,
// which needs all three. The result of Load is dropped, so a missing or damaged file simply yields
// an empty store. Being file-backed is what makes the destructor save.
std::unique_ptr<VariableStore> GlobalStore(const TempDirectory& dir) {
  auto store = std::make_unique<VariableStore>();
  store->SetFileBacked(true);
  store->SetEncrypted(true);
  store->SetKey(kKey.data(), static_cast<int>(kKey.size()));
  store->SetFile(dir.Dir(), "system.dat");
  store->Load();
  return store;
}

// OpenSSL's Blowfish, loaded at run time when the system has it, as a second
// opinion on the cipher. It reads each half big-endian, the file little-endian.
struct OpenSslBlowfish {
  // Memory that the library fills in, so it must match its BF_KEY: 18 subkeys followed by four
  // tables of 256 words.
  struct Key {
    unsigned int p[18];
    unsigned int s[4 * 256];
  };
  void (*setKey)(Key*, int, const unsigned char*) = nullptr;
  void (*ecb)(const unsigned char*, unsigned char*, const Key*, int) = nullptr;
  void* library = nullptr;

  // Leaves the pointers null when the library is absent, and dlsym does the same for a function
  // that a build leaves out. Ready covers both.
  OpenSslBlowfish() {
    library = dlopen("libcrypto.so.3", RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) return;
    setKey = reinterpret_cast<decltype(setKey)>(dlsym(library, "BF_set_key"));
    ecb = reinterpret_cast<decltype(ecb)>(dlsym(library, "BF_ecb_encrypt"));
  }
  ~OpenSslBlowfish() {
    if (library != nullptr) dlclose(library);
  }
  bool Ready() const { return setKey != nullptr && ecb != nullptr; }

  // Call only when Ready is true, since the function pointers are used unchecked.
  void Decrypt(std::vector<uint8_t>& data) const {
    Key key;
    setKey(&key, static_cast<int>(kKey.size()), reinterpret_cast<const unsigned char*>(kKey.data()));
    for (size_t i = 0; i + 8 <= data.size(); i += 8) {
      unsigned char block[8];
      // Reverses the bytes within each half, leaving the halves in order: block[0] comes from
      // data[i + 3], and block[4] from data[i + 7].
      for (int h = 0; h < 2; ++h)
        for (int b = 0; b < 4; ++b) block[h * 4 + b] = data[i + h * 4 + 3 - b];
      unsigned char out[8];
      ecb(block, out, &key, 0 /* BF_DECRYPT */);
      // The same reversal on the way back, so the result has the file's byte order again.
      for (int h = 0; h < 2; ++h)
        for (int b = 0; b < 4; ++b) data[i + h * 4 + 3 - b] = out[h * 4 + b];
    }
  }
};

// Deciphers and inflates "system.dat" without the store's reader: the text T
// and the size field U.
std::string DecodeIndependently(std::vector<uint8_t> file, uint32_t& size, bool useOpenSsl) {
  // Faults come back as marked text instead of an assertion, so the caller's comparison prints
  // what went wrong. The file is taken by value because it is deciphered in place.
  if (file.size() % 8 != 0 || file.size() < 8) return "<bad length>";
  if (useOpenSsl) {
    OpenSslBlowfish openssl;
    openssl.Decrypt(file);
  } else {
    BlowfishCipher(kKey.data(), static_cast<int32_t>(kKey.size())).DecryptBlocks(file.data(), file.size() / 8);
  }
  // Lowest byte first. The top byte is made unsigned before the shift, as 128 or more shifted by
  // 24 would not fit a signed int.
  size = file[0] | file[1] << 8 | file[2] << 16 | static_cast<uint32_t>(file[3]) << 24;
  std::vector<uint8_t> text(size);
  // Zeroed because inflateInit reads the allocator fields, where null selects zlib's own.
  z_stream z{};
  inflateInit(&z);
  z.next_in = file.data() + 4;
  z.avail_in = static_cast<uInt>(file.size() - 4);
  z.next_out = text.data();
  // The output has room for exactly the stated size. A stream that holds more cannot reach its end
  // and is reported as bad.
  z.avail_out = size;
  int r = inflate(&z, Z_FINISH);
  // What inflate took, which tells where the padding begins. With 25 bytes of stream the data ends
  // at 29, and (29 + 7) / 8 * 8 gives a file of 32 with three zero bytes.
  const size_t consumed = file.size() - 4 - z.avail_in;
  inflateEnd(&z);
  if (r != Z_STREAM_END) return "<bad stream>";
  // After the stream only zero padding up to the block boundary.
  if (file.size() != (4 + consumed + 7) / 8 * 8) return "<bad padding>";
  for (size_t i = 4 + consumed; i < file.size(); ++i)
    if (file[i] != 0) return "<bad padding>";
  return std::string(text.begin(), text.end());
}

// Writes "system.dat" from a text as the store's format holds it, without
// the store's writer: the size, the zlib stream, zero padding to a block,
// enciphered.
void EncodeIndependently(const TempDirectory& dir, const std::string& text) {
  // Zero-filled and large enough for the worst case plus a block, so the later resize never needs
  // to grow it and the bytes behind the stream are already the padding.
  std::vector<uint8_t> file(4 + compressBound(text.size()) + 8, 0);
  // Holds the space available going in and the stream's real length coming out.
  uLongf packed = file.size() - 4;
  ASSERT_EQ(compress2(file.data() + 4, &packed, reinterpret_cast<const Bytef*>(text.data()), text.size(), 6), Z_OK);
  for (int i = 0; i < 4; ++i) file[i] = static_cast<uint8_t>(text.size() >> (8 * i));
  file.resize((4 + packed + 7) / 8 * 8);
  // Must follow the resize: the cipher works on whole blocks, and the padding is enciphered too.
  BlowfishCipher(kKey.data(), static_cast<int32_t>(kKey.size())).EncryptBlocks(file.data(), file.size() / 8);
  dir.Write("system.dat", std::string(file.begin(), file.end()));
}

}  // namespace

// A text written by another hand may list its names in any order and more
// than once: it loads as one insert after another would leave it, the last
// value of a name standing and an empty one removing it.
TEST(SystemDat, ATextInAnyOrderLoadsAsInsertsInTurn) {
  std::string reversed;
  VariableList everyOther;
  // Counts down so that the names arrive in reverse order. Odd numbers get an empty value and so
  // must be missing from the result.
  for (int i = 999; i >= 0; --i) {
    char name[8];
    std::snprintf(name, sizeof name, "f%03d", i);
    reversed += std::string(name) + "\t" + (i % 2 == 0 ? "x" : "") + "\n";
  }
  for (int i = 0; i < 1000; i += 2) {
    char name[8];
    std::snprintf(name, sizeof name, "f%03d", i);
    everyOther.emplace_back(name, "x");
  }
  struct Case {
    const char* name;
    std::string text;
    VariableList expected;
  };
  // In the short text b is 2 and then 3, c is removed before it is set to 4, and d is set and then
  // removed, which leaves a, b and c. The zero byte that ends the text is appended separately,
  // since a string built from a literal stops at the first one.
  const Case cases[] = {
      {.name = "short", .text = std::string("b\t2\na\t1\nb\t3\nc\t\nc\t4\nd\t5\nd\t\n") + '\0',
       .expected = {{"a", "1"}, {"b", "3"}, {"c", "4"}}},
      {.name = "a thousand names backwards, every other removed", .text = reversed + '\0', .expected = everyOther},
  };
  for (const Case& c : cases) {
    TempDirectory dir;
    EncodeIndependently(dir, c.text);
    auto store = GlobalStore(dir);
    EXPECT_EQ(store->Entries(), c.expected) << c.name;
    // Loading sorts and removes, yet must not count as a change, or merely opening a store would
    // rewrite its file.
    EXPECT_FALSE(store->IsChanged()) << c.name;
  }
}

TEST(SystemDat, FileIsTheEncipheredCompressedTextAsAnyReaderSeesIt) {
  TempDirectory dir;
  {
    auto store = GlobalStore(dir);
    store->Insert("clear_A01", "1");
    store->Insert("NEXT", "b.sc");
    store->Set("clear_A10", 7);
  }
  // The length is given so that the final zero byte is kept: 10 + 12 + 12 characters and the zero
  // make 35. NEXT comes first although it was inserted second, as upper case sorts before lower.
  const std::string expected("NEXT\tb.sc\nclear_A01\t1\nclear_A10\t7\n\0", 35);
  auto file = dir.TempDir::Read("system.dat");
  uint32_t size = 0;
  EXPECT_EQ(DecodeIndependently(file, size, false), expected);
  EXPECT_EQ(size, expected.size());
  OpenSslBlowfish openssl;
  // An extra check where the library is available; its absence does not fail the test.
  if (openssl.Ready()) {
    EXPECT_EQ(DecodeIndependently(file, size, true), expected);
  } else {
    GTEST_LOG_(INFO) << "libcrypto not found; OpenSSL's view skipped";
  }
}

TEST(SystemDat, EmptyStoreWritesTheZeroByteAlone) {
  TempDirectory dir;
  {
    auto store = GlobalStore(dir);
    // Adding and removing leaves the store empty but changed, which is why a file is written at
    // all.
    store->Insert("x", "1");
    store->Remove("x");
  }
  uint32_t size = 0;
  EXPECT_EQ(DecodeIndependently(dir.TempDir::Read("system.dat"), size, false), std::string(1, '\0'));
  // The size field counts the zero byte, so even an empty store has a size of 1.
  EXPECT_EQ(size, 1u);
  auto again = GlobalStore(dir);
  EXPECT_TRUE(again->Entries().empty());
  EXPECT_FALSE(again->IsChanged());
}

TEST(SystemDat, GlobalVariablesSurviveRestartsAndDeletionsPersist) {
  TempDirectory dir;
  {
    auto store = GlobalStore(dir);
    for (int i = 1; i <= 8; ++i) store->Set("clear_A0" + std::to_string(i), 1);
    store->Insert("route", "3");
  }
  {
    auto store = GlobalStore(dir);
    EXPECT_EQ(store->Entries().size(), 9u);
    EXPECT_FALSE(store->IsChanged());
    // The scope's end saves the removal. The next store would still find the name if deletions did
    // not mark a change.
    store->Remove("clear_A01");
  }
  {
    auto store = GlobalStore(dir);
    EXPECT_FALSE(store->Exists("clear_A01"));
    EXPECT_TRUE(store->Exists("clear_A02"));
    // Takes the seven remaining names that begin with "clear_" and leaves route.
    store->EraseRange("clear_");
  }
  {
    auto store = GlobalStore(dir);
    EXPECT_EQ(store->Entries(), (VariableList{{"route", "3"}}));
    store->Clear();
  }
  EXPECT_TRUE(GlobalStore(dir)->Entries().empty());
}

TEST(SystemDat, WrittenOnlyWhenChanged) {
  TempDirectory dir;
  {
    auto store = GlobalStore(dir);
    store->Insert("a", "1");
  }
  const auto before = dir.TempDir::Read("system.dat");
  // Replace the file by something recognisable: an unchanged store must not touch it.
  dir.Write("system.dat", std::string("marker"));
  {
    auto store = GlobalStore(dir);  // fails to load the marker, stays empty and unchanged
    // Having nothing to write counts as success, so 1 does not mean that the file was written.
    EXPECT_EQ(store->Save(), 1);
  }
  EXPECT_EQ(dir.Read("system.dat"), "marker");
  dir.Write("system.dat", before);
  {
    auto store = GlobalStore(dir);
    store->Remove("absent");  // removes nothing: still unchanged
    EXPECT_EQ(store->Save(), 1);
    EXPECT_EQ(dir.TempDir::Read("system.dat"), before);
    store->Insert("b", "2");
  }
  // Read after the scope has closed, when the insert has been saved.
  EXPECT_NE(dir.TempDir::Read("system.dat"), before);
}

TEST(SystemDat, ValuesKeepTheirBytesButLoseTabs) {
  TempDirectory dir;
  {
    auto store = GlobalStore(dir);
    // A TAB separates name from value in the text, so it is taken out of values. Bytes above ASCII
    // pass through unchanged, and an empty name is allowed and sorts first.
    store->Insert("name", "a\tb\tc");
    store->Insert("\x82\xa0", "\x82\xa2\xff");
    store->Insert("", "empty name");
  }
  auto store = GlobalStore(dir);
  EXPECT_EQ(store->Entries(), (VariableList{
                                  {"", "empty name"}, {"name", "abc"}, {"\x82\xa0", "\x82\xa2\xff"}}));
}

TEST(SystemDat, DamagedFilesGiveAnEmptyStoreAndTheNextSaveReplacesThem) {
  TempDirectory good;
  {
    auto store = GlobalStore(good);
    for (int i = 0; i < 50; ++i) store->Set("v" + std::to_string(i), i * 1000);
  }
  const auto valid = good.TempDir::Read("system.dat");
  // The cases below cut up to a block off the end and alter the middle, which needs a file of at
  // least three blocks.
  ASSERT_GE(valid.size(), 24u);

  // Replaces only the size field and enciphers again, so the stream behind it stays good and the
  // size alone is at fault.
  auto withSize = [&](uint32_t u) {
    std::vector<uint8_t> plain(valid);
    BlowfishCipher cipher(kKey.data(), 6);
    cipher.DecryptBlocks(plain.data(), plain.size() / 8);
    for (int i = 0; i < 4; ++i) plain[i] = static_cast<uint8_t>(u >> (8 * i));
    cipher.EncryptBlocks(plain.data(), plain.size() / 8);
    return plain;
  };
  auto garbled = valid;
  // Each block is deciphered by itself, so one altered byte spoils the eight bytes of its block.
  garbled[valid.size() / 2] ^= 0x5A;
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
  };
  // The lengths that are multiples of 8 get past a check of the length and must fail later. The
  // factor of 2000 lies above the roughly 1032 to 1 that deflate can reach, so no file of that
  // length could hold so much text.
  const Case cases[] = {
      {"empty", {}},
      {"short", {1, 2, 3}},
      {"one block of zeros", std::vector<uint8_t>(8, 0)},
      {"not a multiple of 8", std::vector<uint8_t>(valid.begin(), valid.end() - 3)},
      {"truncated at a block", std::vector<uint8_t>(valid.begin(), valid.end() - 8)},
      {"garbled", garbled},
      {"size zero", withSize(0)},
      {"size too small", withSize(10)},
      {"size huge", withSize(0xFFFFFFF0u)},
      {"size beyond what the file can hold", withSize(static_cast<uint32_t>(valid.size()) * 2000)},
      {"plain text", std::vector<uint8_t>(16, 'a')},
  };
  for (const Case& c : cases) {
    TempDirectory dir;
    dir.Write("system.dat", c.bytes);
    auto store = GlobalStore(dir);
    EXPECT_TRUE(store->Entries().empty()) << c.name;
    // Loads again because GlobalStore drops the result: the failure has to be reported, not only
    // leave the store empty.
    EXPECT_EQ(store->Load(), -1) << c.name;
    store->Insert("after", "1");
    // Destroys the store, which saves over the damaged file.
    store.reset();
    EXPECT_EQ(GlobalStore(dir)->Entries(), (VariableList{{"after", "1"}})) << c.name;
  }
}

// A file larger than the biggest store could ever need (here a good store
// followed by a gigabyte of sparse zeros) is refused by its size, before a
// byte of it is read.
TEST(SystemDat, AFileLargerThanAnyStoreIsRefusedUnread) {
  TempDirectory dir;
  {
    auto store = GlobalStore(dir);
    store->Set("kept", 1);
  }
  const std::string path = dir.Dir() + "/system.dat";
  // Extends the file with zeros up to one gigabyte without writing them.
  ASSERT_EQ(::truncate(path.c_str(), off_t{1} << 30), 0);
  DebugLines log;
  log.Start();
  auto store = GlobalStore(dir);
  log.Stop();
  EXPECT_TRUE(store->Entries().empty());
  // An attempt to decode the file could also end in an empty store. The message shows that the
  // size was the reason.
  EXPECT_EQ(log.Count("larger than a store can be"), 1);
  store.reset();
  ::unlink(path.c_str());
}

TEST(SystemDat, FailedLoadKeepsWhatTheStoreHeld) {
  TempDirectory dir;
  // Eight bytes, one whole block, so it is the content that fails and not the length.
  dir.Write("system.dat", std::string("garbage!"));
  VariableStore store;
  store.SetEncrypted(true);
  store.SetKey(kKey.data(), 6);
  store.SetFile(dir.Dir(), "system.dat");
  store.Insert("kept", "1");
  EXPECT_EQ(store.Load(), -1);
  EXPECT_TRUE(store.Exists("kept"));
  // The insert is still unsaved, and a failed load must not clear that mark.
  EXPECT_TRUE(store.IsChanged());
}

TEST(SystemDat, FailedSaveKeepsTheOldFileAndTheChangeMark) {
  TempDirectory dir;
  {
    auto store = GlobalStore(dir);
    store->Insert("a", "1");
  }
  const auto before = dir.TempDir::Read("system.dat");
  auto store = GlobalStore(dir);
  for (int i = 0; i < 2000; ++i) store->Set("n" + std::to_string(i), i * 7919);
  {
    // Leaves room for the old size and one more block, far less than 2000 new names need.
    FileSizeLimit diskFull(static_cast<rlim_t>(before.size()) + 8);
    EXPECT_EQ(store->Save(), 0);
  }
  EXPECT_TRUE(store->IsChanged());
  EXPECT_EQ(dir.TempDir::Read("system.dat"), before);
  // The unfinished output must be cleared away, leaving only the old file.
  EXPECT_EQ(dir.Names(), std::vector<std::string>{"system.dat"});
  EXPECT_EQ(store->Save(), 1);
  EXPECT_FALSE(store->IsChanged());
  // The 2000 new names and the "a" loaded from the old file.
  EXPECT_EQ(GlobalStore(dir)->Entries().size(), 2001u);
}

TEST(SystemDat, StoreWithoutAFileBackingIsNotSavedOnDestruction) {
  TempDirectory dir;
  {
    // This constructor names the file without making the store file-backed, so the change is
    // dropped when the store goes.
    VariableStore store(dir.Dir(), "system.dat");
    store.SetEncrypted(true);
    store.Insert("a", "1");
  }
  EXPECT_FALSE(dir.Exists("system.dat"));
}

TEST(SystemDat, UsesTheProgramsStoreKeyUnlessGivenOne) {
  TempDirectory dir;
  {
    VariableStore store(dir.Dir(), "system.dat");
    store.SetEncrypted(true);
    store.Insert("a", "1");
    ASSERT_EQ(store.Save(), 1);
  }
  uint32_t size = 0;
  EXPECT_EQ(DecodeIndependently(dir.TempDir::Read("system.dat"), size, false), std::string("a\t1\n\0", 5));

  ArchiveKeys keys;
  keys.store = {'o', 't', 'h', 'e', 'r', 'k', 'e', 'y'};
  // From here a store without a key of its own takes the one in this object. Only EXPECT may be
  // used until the pointer is reset, since an ASSERT would return and leave it pointing at a dead
  // local.
  programKeys = &keys;
  VariableStore other(dir.Dir(), "system.dat");
  other.SetEncrypted(true);
  EXPECT_EQ(other.Load(), -1);  // written under the built-in key
  other.Insert("b", "2");
  EXPECT_EQ(other.Save(), 1);
  VariableStore reread(dir.Dir(), "system.dat");
  reread.SetEncrypted(true);
  EXPECT_EQ(reread.Load(), 1);
  programKeys = nullptr;
  EXPECT_EQ(reread.Entries(), (VariableList{{"b", "2"}}));
  // Decoding with the first key must not give the text, which proves that the other key was really
  // used for writing.
  EXPECT_NE(DecodeIndependently(dir.TempDir::Read("system.dat"), size, false), std::string("b\t2\n\0", 5));
}
