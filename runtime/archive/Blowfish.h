// Blowfish in ECB mode: 64-bit blocks, each half read little-endian (bytes 0-3
// the left half, 4-7 the right), the published key schedule run on every call.
// A cipher is read-only once made and may serve several threads; a thread that
// deciphers a long run keeps a 256 KiB table of the last schedule it used.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>

#include "runtime/base/CBuffer.h"

class BlowfishEncryptionKey {
 public:
  BlowfishEncryptionKey() { bytes_.SetWipeOnFree(true); }
  virtual ~BlowfishEncryptionKey() { bytes_.Free(); }
  BlowfishEncryptionKey(const BlowfishEncryptionKey&) = delete;
  BlowfishEncryptionKey& operator=(const BlowfishEncryptionKey&) = delete;

  // Keeps a copy of the bytes; a null key or a length below 1 keeps the previous key.
  void SetKey(const void* key, int32_t length);
  int32_t GetLength() const { return length_; }
  // The byte at the index, 0 outside the key.
  uint8_t GetKeyByte(int32_t index) const;

 private:
  CBuffer bytes_;
  int32_t length_ = 0;
};

// The expanded key: the state the rounds run on.
class BlowfishCipher {
 public:
  // Runs the key schedule over the key's bytes (cycled; an empty key acts as zeros).
  explicit BlowfishCipher(const BlowfishEncryptionKey& key);
  BlowfishCipher(const void* key, int32_t length);
  // Enciphers or deciphers whole 8-byte blocks in place.
  void EncryptBlocks(uint8_t* data, size_t blocks) const;
  void DecryptBlocks(uint8_t* data, size_t blocks) const;
  // Key schedules run in this process so far, on any thread: each costs
  // about as much as 4 KB deciphered, so a reader counts them as its work.
  static uint64_t SchedulesRun();

 private:
  template <typename KeyByte>
  void Schedule(int32_t length, KeyByte keyByte);
  void EncryptWords(uint32_t& left, uint32_t& right) const;
  // Deciphers blocks, a multiple of sixteen, through a table of the first
  // two boxes' sums, kept by the calling thread for the last cipher it served.
  void DecryptPaired(uint8_t* data, size_t blocks) const;
  uint32_t p_[18];
  uint32_t s_[4][256];
  // Tells schedules apart (a copy keeps its original's), so that a table of
  // sums is never taken for one made from other boxes.
  uint64_t serial_ = 0;
};

// A new buffer with the input enciphered (the size rounded up to a multiple of 8,
// the last block padded with zeros); null on a null input or a key over 56 bytes.
std::unique_ptr<CBuffer> BlowfishEncrypt(const CBuffer* input, const void* key, int32_t keyLength);
// Deciphers in place; false for a key over 56 bytes or a size that is not a multiple of 8.
bool BlowfishDecrypt(CBuffer* buffer, const BlowfishEncryptionKey* key);
// The same with a key whose schedule has been run already (one per archive,
// not one per entry); false for a size that is not a multiple of 8.
bool BlowfishDecrypt(CBuffer* buffer, const BlowfishCipher& cipher);
// Whether the cipher takes the key (at most 56 bytes).
bool BlowfishKeyFits(const BlowfishEncryptionKey& key);
bool BlowfishDecryptWithKey(CBuffer* buffer, const void* key, int32_t keyLength);
