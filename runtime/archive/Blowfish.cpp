#include "runtime/archive/Blowfish.h"

#include <atomic>
#include <cstring>
#include <vector>

#include "platform/DebugOutput.h"
#include "runtime/archive/BlowfishTables.h"

namespace {
constexpr int32_t kMaxKeyLength = 56;
std::atomic<uint64_t> schedulesRun{0};

inline uint32_t Load(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
         (static_cast<uint32_t>(p[3]) << 24);
}
inline void Store(uint8_t* p, uint32_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
  p[2] = static_cast<uint8_t>(v >> 16);
  p[3] = static_cast<uint8_t>(v >> 24);
}
}  // namespace

void BlowfishEncryptionKey::SetKey(const void* key, int32_t length) {
  if (key == nullptr) {
    DebugPrintf("BlowfishEncryptionKey::SetKey() : failed : in_key == NULL \n");
    return;
  }
  if (length < 1) {
    DebugPrintf("BlowfishEncryptionKey::SetKey() : failed : in_keyLength=%d\n", static_cast<int>(length));
    return;
  }
  length_ = length;
  bytes_.Free();
  bytes_.Allocate(length, CBuffer::kArray);
  if (bytes_.Empty()) {
    length_ = 0;
    return;
  }
  std::memcpy(bytes_.Data(), key, static_cast<size_t>(length));
}

uint8_t BlowfishEncryptionKey::GetKeyByte(int32_t index) const {
  if (bytes_.Empty() || index < 0 || index >= length_) return 0;
  return bytes_.Data()[index];
}

uint64_t BlowfishCipher::SchedulesRun() { return schedulesRun.load(std::memory_order_relaxed); }

template <typename KeyByte>
void BlowfishCipher::Schedule(int32_t length, KeyByte keyByte) {
  serial_ = schedulesRun.fetch_add(1, std::memory_order_relaxed) + 1;
  std::memcpy(p_, blowfish_tables::kInitialP, sizeof p_);
  std::memcpy(s_, blowfish_tables::kInitialS, sizeof s_);
  int32_t k = 0;
  for (uint32_t& entry : p_) {
    uint32_t word = 0;
    for (int b = 0; b < 4; ++b) {
      word = (word << 8) | (length > 0 ? keyByte(k) : 0);
      if (length > 0) k = (k + 1) % length;
    }
    entry ^= word;
  }
  uint32_t left = 0, right = 0;
  for (int i = 0; i < 18; i += 2) {
    EncryptWords(left, right);
    p_[i] = left;
    p_[i + 1] = right;
  }
  for (auto& box : s_) {
    for (int i = 0; i < 256; i += 2) {
      EncryptWords(left, right);
      box[i] = left;
      box[i + 1] = right;
    }
  }
}

BlowfishCipher::BlowfishCipher(const BlowfishEncryptionKey& key) {
  Schedule(key.GetLength(), [&key](int32_t i) { return key.GetKeyByte(i); });
}

BlowfishCipher::BlowfishCipher(const void* key, int32_t length) {
  const uint8_t* bytes = static_cast<const uint8_t*>(key);
  if (bytes == nullptr) length = 0;
  Schedule(length, [bytes](int32_t i) { return bytes[i]; });
}

#define BF_F(x) \
  (((s_[0][(x) >> 24] + s_[1][((x) >> 16) & 0xFF]) ^ s_[2][((x) >> 8) & 0xFF]) + s_[3][(x) & 0xFF])
#define BF_ROUND(a, b, n) (a) ^= BF_F(b) ^ p_[n]

void BlowfishCipher::EncryptWords(uint32_t& left, uint32_t& right) const {
  uint32_t l = left ^ p_[0];
  uint32_t r = right;
  BF_ROUND(r, l, 1);
  BF_ROUND(l, r, 2);
  BF_ROUND(r, l, 3);
  BF_ROUND(l, r, 4);
  BF_ROUND(r, l, 5);
  BF_ROUND(l, r, 6);
  BF_ROUND(r, l, 7);
  BF_ROUND(l, r, 8);
  BF_ROUND(r, l, 9);
  BF_ROUND(l, r, 10);
  BF_ROUND(r, l, 11);
  BF_ROUND(l, r, 12);
  BF_ROUND(r, l, 13);
  BF_ROUND(l, r, 14);
  BF_ROUND(r, l, 15);
  BF_ROUND(l, r, 16);
  left = r ^ p_[17];
  right = l;
}

void BlowfishCipher::EncryptBlocks(uint8_t* data, size_t blocks) const {
  for (size_t i = 0; i < blocks; ++i, data += 8) {
    uint32_t l = Load(data), r = Load(data + 4);
    EncryptWords(l, r);
    Store(data, l);
    Store(data + 4, r);
  }
}

namespace {
// A run this long is deciphered sixteen blocks at a time through a table of
// the first two boxes added: the table's 65,536 sums cost about what some
// hundred blocks do, and every round then makes three loads and three byte
// picks instead of four each. The table is kept for the next run of the same
// schedule, as an archive deciphers entry after entry with one.
// Sixteen measured fastest: eight and twenty-four are slower, AVX2 gathers
// give eight lanes in about ten cycles (a third of this speed), and BMI2
// shifts and rotates, two instructions fewer a round, were no faster.
// Sixty-four blocks at a time in byte planes, each box looked up by AVX-512
// byte permutes from 4 KiB of tables, took 7.2-8.6 ms for 4 MiB against
// 5.3-13.8 ms here: steadier on a busy host, slower on a quiet one. The
// swing is not this table's: sixteen blocks at a time through the four
// 1 KiB boxes, which stay in the first-level cache, took 7-12% longer than
// this whether this took 6.8 ms or 12 ms. Both in one loop, sixty-four
// blocks in byte planes and eight to thirty-two here with their rounds
// interleaved, ran at best 1.3-1.4 times as fast as this on a busy host,
// and less on a quiet one: the vector and the integer work share the core.
constexpr size_t kPairedFrom = 32768;
constexpr size_t kPairedStep = 16;

// S0[a] + S1[b] under a << 8 | b, the top half of a word, for one schedule.
struct PairedSums {
  uint64_t serial = 0;  // 0: made for none
  std::vector<uint32_t> sums = std::vector<uint32_t>(65536);
};
}  // namespace

void BlowfishCipher::DecryptPaired(uint8_t* data, size_t blocks) const {
  thread_local PairedSums paired;
  uint32_t* const sums = paired.sums.data();
  if (paired.serial != serial_) {
    for (uint32_t a = 0; a < 256; ++a)
      for (uint32_t b = 0; b < 256; ++b) sums[a << 8 | b] = s_[0][a] + s_[1][b];
    paired.serial = serial_;
  }
#define BF_PAIRED(x) (((sums[(x) >> 16]) ^ s_[2][((x) >> 8) & 0xFF]) + s_[3][(x) & 0xFF])
  for (size_t i = 0; i < blocks; i += kPairedStep, data += 8 * kPairedStep) {
    uint32_t l[kPairedStep], r[kPairedStep];
#pragma GCC unroll 16
    for (size_t j = 0; j < kPairedStep; ++j) {
      l[j] = Load(data + 8 * j) ^ p_[17];
      r[j] = Load(data + 8 * j + 4);
    }
    for (int n = 16; n > 0; n -= 2) {
#pragma GCC unroll 16
      for (size_t j = 0; j < kPairedStep; ++j) r[j] ^= BF_PAIRED(l[j]) ^ p_[n];
#pragma GCC unroll 16
      for (size_t j = 0; j < kPairedStep; ++j) l[j] ^= BF_PAIRED(r[j]) ^ p_[n - 1];
    }
#pragma GCC unroll 16
    for (size_t j = 0; j < kPairedStep; ++j) {
      Store(data + 8 * j, r[j] ^ p_[0]);
      Store(data + 8 * j + 4, l[j]);
    }
  }
#undef BF_PAIRED
}

void BlowfishCipher::DecryptBlocks(uint8_t* data, size_t blocks) const {
  size_t i = 0;
  if (blocks >= kPairedFrom) {
    i = blocks / kPairedStep * kPairedStep;
    DecryptPaired(data, i);
    data += 8 * i;
  }
  // Blocks are independent (no chaining): four at a time keep the processor's
  // units busy while each round waits on its table loads.
  for (; i + 4 <= blocks; i += 4, data += 32) {
    uint32_t l0 = Load(data) ^ p_[17], r0 = Load(data + 4);
    uint32_t l1 = Load(data + 8) ^ p_[17], r1 = Load(data + 12);
    uint32_t l2 = Load(data + 16) ^ p_[17], r2 = Load(data + 20);
    uint32_t l3 = Load(data + 24) ^ p_[17], r3 = Load(data + 28);
    for (int n = 16; n > 0; n -= 2) {
      BF_ROUND(r0, l0, n);
      BF_ROUND(r1, l1, n);
      BF_ROUND(r2, l2, n);
      BF_ROUND(r3, l3, n);
      BF_ROUND(l0, r0, n - 1);
      BF_ROUND(l1, r1, n - 1);
      BF_ROUND(l2, r2, n - 1);
      BF_ROUND(l3, r3, n - 1);
    }
    Store(data, r0 ^ p_[0]);
    Store(data + 4, l0);
    Store(data + 8, r1 ^ p_[0]);
    Store(data + 12, l1);
    Store(data + 16, r2 ^ p_[0]);
    Store(data + 20, l2);
    Store(data + 24, r3 ^ p_[0]);
    Store(data + 28, l3);
  }
  for (; i < blocks; ++i, data += 8) {
    uint32_t l = Load(data) ^ p_[17];
    uint32_t r = Load(data + 4);
    for (int n = 16; n > 0; n -= 2) {
      BF_ROUND(r, l, n);
      BF_ROUND(l, r, n - 1);
    }
    Store(data, r ^ p_[0]);
    Store(data + 4, l);
  }
}

#undef BF_ROUND
#undef BF_F

std::unique_ptr<CBuffer> BlowfishEncrypt(const CBuffer* input, const void* key, int32_t keyLength) {
  if (input == nullptr) {
    DebugPrintf("BlowfishEncrypt() : invalid input buffer.\n");
    return nullptr;
  }
  if (keyLength > kMaxKeyLength) {
    DebugPrintf("BlowfishEncrypt() : invalid key length.\n");
    return nullptr;
  }
  auto output = std::make_unique<CBuffer>();
  const int32_t size = input->Size();
  if (size > 0) {
    if (size > INT32_MAX - 7) {
      DebugPrintf("BlowfishEncrypt() : output buffer allocation failed.\n");
      return nullptr;
    }
    output->Allocate((size + 7) & ~7, CBuffer::kArray);
    if (output->Empty()) {
      DebugPrintf("BlowfishEncrypt() : output buffer allocation failed.\n");
      return nullptr;
    }
    std::memcpy(output->Data(), input->Data(), static_cast<size_t>(size));
  }
  BlowfishEncryptionKey keyObject;
  keyObject.SetKey(key, keyLength);
  const BlowfishCipher cipher(keyObject);
  cipher.EncryptBlocks(output->Data(), static_cast<size_t>(output->Size()) / 8);
  return output;
}

bool BlowfishKeyFits(const BlowfishEncryptionKey& key) { return key.GetLength() <= kMaxKeyLength; }

bool BlowfishDecrypt(CBuffer* buffer, const BlowfishEncryptionKey* key) {
  if (key == nullptr || !BlowfishKeyFits(*key)) {
    DebugPrintf("BlowfishDecrypt() : invalid key length.\n");
    return false;
  }
  return BlowfishDecrypt(buffer, BlowfishCipher(*key));
}

bool BlowfishDecrypt(CBuffer* buffer, const BlowfishCipher& cipher) {
  if (buffer == nullptr || buffer->Size() % 8 != 0) {
    DebugPrintf("BlowfishDecrypt() : invalid input buffer.\n");
    return false;
  }
  cipher.DecryptBlocks(buffer->Data(), static_cast<size_t>(buffer->Size()) / 8);
  return true;
}

bool BlowfishDecryptWithKey(CBuffer* buffer, const void* key, int32_t keyLength) {
  BlowfishEncryptionKey keyObject;
  keyObject.SetKey(key, keyLength);
  return BlowfishDecrypt(buffer, &keyObject);
}
