/*
 * Checks the Blowfish cipher against published vectors and by round trips, together with the
 * object that holds a key. The buffer functions differ in ownership: BlowfishEncrypt returns a new
 * buffer and leaves its input alone, while the decrypting ones change the buffer they are given.
 * BlowfishCipher works in place on raw memory and counts in blocks of 8 bytes, which lets the
 * tests encipher block by block and decipher a long run in one call. Refusals are checked by their
 * result and by the debug lines they write.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/DebugOutput.h"
#include "runtime/archive/Blowfish.h"

namespace {

// Each pair of digits becomes one byte, so "F0E1" gives F0, E1. The bound i + 1 keeps an odd last
// digit from being read as a pair, and gives an empty result for empty text.
std::vector<uint8_t> Hex(const std::string& hex) {
  std::vector<uint8_t> bytes;
  for (size_t i = 0; i + 1 < hex.size(); i += 2) bytes.push_back(static_cast<uint8_t>(std::stoi(hex.substr(i, 2), nullptr, 16)));
  return bytes;
}

// The published vectors read each half big-endian; this cipher reads them
// little-endian, so every half's bytes are reversed on the way in and out.
std::vector<uint8_t> SwapHalves(std::vector<uint8_t> b) {
  // Needs at least 8 bytes and touches only the first 8. The half 0A CE AB 0F becomes 0F AB CE 0A;
  // swapping twice gives the block back, so one function serves both directions.
  std::swap(b[0], b[3]);
  std::swap(b[1], b[2]);
  std::swap(b[4], b[7]);
  std::swap(b[5], b[6]);
  return b;
}

// For no bytes, Allocate is not called and the buffer stays as constructed, with a size of 0.
std::unique_ptr<CBuffer> Buffer(const std::vector<uint8_t>& bytes) {
  auto b = std::make_unique<CBuffer>();
  if (!bytes.empty()) {
    b->Allocate(static_cast<int32_t>(bytes.size()));
    std::memcpy(b->Data(), bytes.data(), bytes.size());
  }
  return b;
}

// Takes a copy, so a later deciphering in place does not change what was compared.
std::vector<uint8_t> Bytes(const CBuffer& b) { return std::vector<uint8_t>(b.Data(), b.Data() + b.Size()); }

// Hex text in the published byte order; the halves are swapped only when a test uses it.
struct Vector {
  const char* key;
  const char* plain;
  const char* cipher;
};

TEST(Blowfish, PublishedVectorsWithLittleEndianHalves) {
  const Vector vectors[] = {
      {"0000000000000000", "0000000000000000", "4EF997456198DD78"},
      {"FFFFFFFFFFFFFFFF", "FFFFFFFFFFFFFFFF", "51866FD5B85ECB8A"},
      {"3000000000000000", "1000000000000001", "7D856F9A613063F2"},
      {"1111111111111111", "1111111111111111", "2466DD878B963C9D"},
      {"0123456789ABCDEF", "1111111111111111", "61F9C3802281B096"},
      {"FEDCBA9876543210", "0123456789ABCDEF", "0ACEAB0FC6A0A28D"},
      {"7CA110454A1A6E57", "01A1D6D039776742", "59C68245EB05282B"},
      // Variable key lengths.
      {"F0", "FEDCBA9876543210", "F9AD597C49DB005E"},
      {"F0E1D2C3B4A59687", "FEDCBA9876543210", "E87A244E2CC85E82"},
      {"F0E1D2C3B4A5968778695A4B3C2D1E0F", "FEDCBA9876543210", "93142887EE3BE15C"},
      {"F0E1D2C3B4A5968778695A4B3C2D1E0F0011223344556677", "FEDCBA9876543210", "05044B62FA52D080"},
  };
  for (const Vector& v : vectors) {
    SCOPED_TRACE(v.key);
    // The key is taken byte by byte as written. Only the plain and cipher blocks have their halves
    // reversed; swapping the key as well would break the match.
    const auto key = Hex(v.key);
    const auto plain = SwapHalves(Hex(v.plain));
    const auto cipher = SwapHalves(Hex(v.cipher));
    auto input = Buffer(plain);
    auto out = BlowfishEncrypt(input.get(), key.data(), static_cast<int32_t>(key.size()));
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(Bytes(*out), cipher);
    EXPECT_EQ(Bytes(*input), plain);  // the input is left alone
    // Deciphers out itself, so the comparison with the cipher text has to come before this call.
    ASSERT_TRUE(BlowfishDecryptWithKey(out.get(), key.data(), static_cast<int32_t>(key.size())));
    EXPECT_EQ(Bytes(*out), plain);
  }
  // The byte order in one picture: the all-zero key and block.
  auto zero = Buffer(std::vector<uint8_t>(8, 0));
  const uint8_t zeroKey[8] = {};
  EXPECT_EQ(Bytes(*BlowfishEncrypt(zero.get(), zeroKey, 8)), Hex("4597F94E78DD9861"));
}

// A long run is deciphered by another path than a short one: it must give
// every block as that block alone gives it, wherever the block lies.
TEST(Blowfish, LongRunsDecipherEveryBlockAsItDecipheredAlone) {
  // A published vector repeated: every block comes back as its plain text.
  const auto key = Hex("0123456789ABCDEF");
  const auto plain = SwapHalves(Hex("1111111111111111"));
  const auto cipher = SwapHalves(Hex("61F9C3802281B096"));
  // 32768 blocks are 256 KiB. The second count is 32823, which is 7 more than a multiple of 16, so
  // work done in groups of 16 would leave a tail that must be deciphered too.
  for (const size_t blocks : {size_t{32768}, size_t{32768 + 3 * 16 + 7}, size_t{40000}}) {
    SCOPED_TRACE(blocks);
    std::vector<uint8_t> run(blocks * 8);
    for (size_t i = 0; i < blocks; ++i) std::memcpy(run.data() + 8 * i, cipher.data(), 8);
    BlowfishCipher(key.data(), 8).DecryptBlocks(run.data(), blocks);
    for (size_t i = 0; i < blocks; ++i)
      ASSERT_EQ(std::vector<uint8_t>(run.begin() + 8 * i, run.begin() + 8 * i + 8), plain) << "block " << i;
  }
  // Distinct blocks enciphered one at a time come back in their places.
  const std::string longKey = "a 32-byte key for the round trip";
  // The text is exactly 32 characters long, which the length given here relies on.
  const BlowfishCipher c(longKey.data(), 32);
  const size_t blocks = 32768 + 16 + 9;
  std::vector<uint8_t> original(blocks * 8);
  // i * 7 alone repeats every 256 bytes, so blocks 32 apart would be equal and a mix-up between
  // them would go unseen. The slowly growing i / 251 keeps them different.
  for (size_t i = 0; i < original.size(); ++i) original[i] = static_cast<uint8_t>(i * 7 + i / 251);
  std::vector<uint8_t> run = original;
  // One block per call, so the long call below meets cipher text that was not itself made in a
  // long run.
  for (size_t i = 0; i < blocks; ++i) c.EncryptBlocks(run.data() + 8 * i, 1);
  c.DecryptBlocks(run.data(), blocks);
  for (size_t i = 0; i < blocks; ++i)
    ASSERT_EQ(std::memcmp(run.data() + 8 * i, original.data() + 8 * i, 8), 0) << "block " << i;
}

// Long runs of two keys in turn, each cipher made where the one before it
// stood: every run comes back through its own key's boxes, never the last one's.
TEST(Blowfish, LongRunsOfTwoKeysInTurnDecipherWithTheirOwnKey) {
  const std::string keys[] = {"the first of two keys", "a second, other key"};
  const size_t blocks = 32768 + 16;
  std::vector<uint8_t> original(blocks * 8);
  for (size_t i = 0; i < original.size(); ++i) original[i] = static_cast<uint8_t>(i * 13 + i / 509);
  // Turns 0 and 2 take the first key, 1 and 3 the second, so each key also returns after the other
  // has been used.
  for (int turn = 0; turn < 4; ++turn) {
    SCOPED_TRACE(turn);
    const std::string& key = keys[turn % 2];
    // Made anew in each turn and destroyed at its end, so the next one can stand at the same
    // address. Boxes remembered by address alone would then belong to the wrong key.
    const BlowfishCipher c(key.data(), static_cast<int32_t>(key.size()));
    std::vector<uint8_t> run = original;
    for (size_t i = 0; i < blocks; ++i) c.EncryptBlocks(run.data() + 8 * i, 1);
    c.DecryptBlocks(run.data(), blocks);
    ASSERT_EQ(run, original);
  }
}

TEST(Blowfish, PartialLastBlockIsPaddedWithZeros) {
  const std::string key = "a 32-byte key for the round trip";
  std::vector<uint8_t> plain(13);
  // The bytes run from A0 to AC, none of them zero, so the padding can be told from the data.
  for (size_t i = 0; i < plain.size(); ++i) plain[i] = static_cast<uint8_t>(0xA0 + i);
  auto input = Buffer(plain);
  auto out = BlowfishEncrypt(input.get(), key.data(), 32);
  ASSERT_NE(out, nullptr);
  // 13 bytes fill one block and 5 bytes of the next, so 3 zeros are added.
  EXPECT_EQ(out->Size(), 16);
  ASSERT_TRUE(BlowfishDecryptWithKey(out.get(), key.data(), 32));
  auto expected = plain;
  // Deciphering does not restore the length of 13; a caller who needs it must keep it apart.
  expected.resize(16, 0);
  EXPECT_EQ(Bytes(*out), expected);
}

TEST(Blowfish, LongBufferRoundTripsBlockByBlock) {
  // 4104 bytes are 513 whole blocks, so nothing is padded and the round trip gives back the same
  // size.
  std::vector<uint8_t> plain(4096 + 8);
  for (size_t i = 0; i < plain.size(); ++i) plain[i] = static_cast<uint8_t>(i * 7 + (i >> 8));
  const uint8_t key[6] = {'t', 'e', 's', 'v', 'o', 'r'};
  // The input buffer is a temporary that ends with this statement, so the result must own its
  // bytes.
  auto out = BlowfishEncrypt(Buffer(plain).get(), key, 6);
  ASSERT_NE(out, nullptr);
  // ECB: equal blocks encipher equally, wherever they stand.
  auto twoBlocks = Buffer(std::vector<uint8_t>(plain.begin() + 8, plain.begin() + 16));
  // Despite its name, twoBlocks holds a single block, bytes 8 to 15. Its cipher text must equal
  // the second block of the long result.
  auto alone = BlowfishEncrypt(twoBlocks.get(), key, 6);
  EXPECT_EQ(0, std::memcmp(alone->Data(), out->Data() + 8, 8));
  // Deciphers through a key object this time, which must give the same result as passing the key
  // bytes directly.
  BlowfishEncryptionKey k;
  k.SetKey(key, 6);
  ASSERT_TRUE(BlowfishDecrypt(out.get(), &k));
  EXPECT_EQ(Bytes(*out), plain);
}

TEST(Blowfish, RefusalsLogAndLeaveTheBufferAlone) {
  std::vector<std::string> lines;
  debug_output::SetSink([&](const std::string& line) { lines.push_back(line); });
  // 56 bytes is the longest key the cipher takes, so 57 is the first length it refuses.
  const std::vector<uint8_t> key57(57, 1), key56(56, 1);
  std::vector<uint8_t> twelve(12);
  for (size_t i = 0; i < twelve.size(); ++i) twelve[i] = static_cast<uint8_t>(i + 1);
  auto odd = Buffer(twelve);
  // 12 bytes are not a whole number of blocks. Enciphering would pad them, but deciphering refuses
  // them and must not touch the first block either.
  EXPECT_FALSE(BlowfishDecryptWithKey(odd.get(), key56.data(), 56));
  EXPECT_EQ(Bytes(*odd), twelve);

  BlowfishEncryptionKey k;
  k.SetKey(key57.data(), 57);
  EXPECT_EQ(k.GetLength(), 57);  // the key object takes it ...
  auto eight = Buffer(std::vector<uint8_t>(8, 3));
  EXPECT_FALSE(BlowfishDecrypt(eight.get(), &k));  // ... the cipher does not
  EXPECT_EQ(BlowfishEncrypt(eight.get(), key57.data(), 57), nullptr);
  EXPECT_EQ(BlowfishEncrypt(nullptr, key56.data(), 56), nullptr);
  // The sink refers to the local lines, so it is removed before the function ends.
  debug_output::SetSink(nullptr);
  const std::vector<std::string> expected = {
      "BlowfishDecrypt() : invalid input buffer.\n", "BlowfishDecrypt() : invalid key length.\n",
      "BlowfishEncrypt() : invalid key length.\n", "BlowfishEncrypt() : invalid input buffer.\n"};
  EXPECT_EQ(lines, expected);
}

TEST(Blowfish, EmptyInputGivesEmptyOutput) {
  CBuffer empty;
  const uint8_t key[4] = {1, 2, 3, 4};
  // An empty buffer is valid input and gives an empty buffer, not null; null is what a refusal
  // returns.
  auto out = BlowfishEncrypt(&empty, key, 4);
  ASSERT_NE(out, nullptr);
  EXPECT_EQ(out->Size(), 0);
  EXPECT_TRUE(BlowfishDecryptWithKey(out.get(), key, 4));
}

TEST(BlowfishEncryptionKey, RefusedKeysKeepThePreviousOne) {
  std::vector<std::string> lines;
  debug_output::SetSink([&](const std::string& line) { lines.push_back(line); });
  BlowfishEncryptionKey k;
  EXPECT_EQ(k.GetLength(), 0);
  EXPECT_EQ(k.GetKeyByte(0), 0);
  const uint8_t bytes[3] = {9, 8, 7};
  k.SetKey(bytes, 3);
  // A null pointer and a zero length are each refused with a line of their own, and the 3 bytes
  // set before stay in force.
  k.SetKey(nullptr, 5);
  k.SetKey(bytes, 0);
  debug_output::SetSink(nullptr);
  EXPECT_EQ(k.GetLength(), 3);
  EXPECT_EQ(k.GetKeyByte(0), 9);
  EXPECT_EQ(k.GetKeyByte(2), 7);
  // Index 3 is the first one past the key. Outside the key the answer is 0, which a key may also
  // contain, so only GetLength tells where it ends.
  EXPECT_EQ(k.GetKeyByte(3), 0);
  EXPECT_EQ(k.GetKeyByte(-1), 0);
  EXPECT_EQ(lines, (std::vector<std::string>{"BlowfishEncryptionKey::SetKey() : failed : in_key == NULL \n",
                                             "BlowfishEncryptionKey::SetKey() : failed : in_keyLength=0\n"}));
}

}  // namespace
