// The reader of one archive: a base part "<base>.paz" and up to nine patch parts
// "<base>1.paz" to "<base>9.paz" whose entries replace same-named ones. Indexes
// are enciphered with the index key; entries are stored or zlib streams, and
// enciphered with the entry key or byte-substituted (the movie archive).
//
// Everything read from a part is checked against the part and its buffers: a
// damaged part is left out as a whole, and only a damaged base part fails Open.
//
// An enciphered zlib entry is read with one pread and deciphered whole in
// place on OpenEntry (the entry key's schedule is run once per archive, on the
// first); a Read of all of it from its start is inflated in one call of
// libdeflate into the caller's buffer (its length is known from the index),
// any other Read by zlib's stream. A stream libdeflate does not take whole
// (damaged, longer or shorter than the index says) is read by zlib, so both
// give the same bytes.
//
// Memory: the buffer an enciphered entry is deciphered into is kept from
// entry to entry, neither freed nor zeroed, so that a run of entries reuses
// pages already mapped and warm; it grows to the largest entry read and is
// let go on CloseEntry once it holds more than kKeptEntryBytes, and on Close.
// zlib's stream state and libdeflate's decompressor are made on first use and
// kept until Close. One thread at a time.
#pragma once
#include <zlib.h>

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "runtime/archive/Blowfish.h"
#include "runtime/base/CBuffer.h"
#include "runtime/io/DataSource.h"
#include "runtime/io/FileReader.h"

struct libdeflate_decompressor;

struct PazEntry {
  uint32_t part = 0;  // 0 the base part, 1-9 a patch part
  uint32_t uncompressedLength = 0;
  uint64_t offset = 0;  // from the start of the part file
  uint16_t method = 0;  // 0 stored, 1 zlib stream
  uint32_t storedLength = 0;
  uint32_t encipheredLength = 0;
};

class PazArchive : public DataSource {
 public:
  static constexpr int kParts = 10;
  static constexpr uint32_t kInputBufferSize = 4096;
  // A frame-sized picture (800 x 600 x 4 bytes) fits twice.
  static constexpr uint32_t kKeptEntryBytes = 4u << 20;

  explicit PazArchive(const char* baseName = nullptr);
  ~PazArchive() override;
  PazArchive(const PazArchive&) = delete;
  PazArchive& operator=(const PazArchive&) = delete;

  bool Open(const char* baseName) override;
  bool OpenPart(const char* name) override;
  bool Close() override;
  bool OpenEntry(const char* entryName) override;
  int32_t Read(void* buffer, uint32_t count) override;
  bool Seek(uint32_t position) override;
  bool CloseEntry() override;
  bool Reset() override;
  uint32_t Size() override;
  // A new reader of the same archive, with the same keys and substitution; null
  // when it cannot be opened.
  std::unique_ptr<DataSource> Clone() override;
  const std::string& GetEntryName() override { return entryName_; }

  // Byte substitution (the movie archive): switching it on drops the entry key.
  // Both are set before Open.
  void EnableSubstitution(bool on);
  bool SubstitutionEnabled() const { return substitution_ != nullptr; }
  void SetIndexKey(const BlowfishEncryptionKey* key) { indexKey_ = key; }
  void SetEntryKey(const BlowfishEncryptionKey* key) {
    entryKey_ = key;
    entryCipher_.reset();
  }

  bool IsOpened() const { return opened_; }
  // The entry table, by folded name.
  const std::map<std::string, PazEntry>& Entries() const { return entries_; }
  // The bytes held for deciphering entries, kept between them.
  uint32_t KeptEntryBytes() const { return entryCapacity_; }

 private:
  struct Part;
  bool ReadIndex(const std::string& path, int part, bool replaces);
  void CloseParts();
  bool RefillInput();
  // The current entry's enciphered bytes read and deciphered into entryBytes_.
  bool ReadDeciphered();
  // A zlib stream ready at the entry's start; false leaves the entry failed.
  bool StartStream();
  // The whole entry inflated into out in one call; false leaves the stream untouched.
  bool InflateWhole(uint8_t* out, uint32_t count);
  struct DecompressorFree {
    void operator()(libdeflate_decompressor* d) const;
  };

  // Per part: the map from stored bytes back to the entry's bytes.
  std::array<std::unique_ptr<std::array<uint8_t, 256>>, kParts> inverse_;
  std::map<std::string, PazEntry> entries_;
  bool opened_ = false;
  std::array<std::unique_ptr<FileReader>, kParts> files_;
  std::array<uint64_t, kParts> partSizes_{};
  int currentPart_ = 0;
  // Where the current zlib entry's stream stands: kUnstarted until its first
  // Read, so that a Read of the whole entry can go to libdeflate instead.
  enum class StreamState { kUnstarted, kRunning, kEnded, kFailed };
  z_stream zstream_{};
  bool zstreamMade_ = false;  // inflateInit has run and inflateEnd has not
  StreamState stream_ = StreamState::kUnstarted;
  std::unique_ptr<libdeflate_decompressor, DecompressorFree> decompressor_;
  // The current entry.
  PazEntry current_;
  bool haveEntry_ = false;
  uint64_t position_ = 0;  // stored entries read straight from the file
  uint32_t produced_ = 0;  // bytes inflated since the entry's start
  uint32_t inputLeft_ = 0;  // stream bytes not yet read from the file
  std::string baseName_;
  std::string entryName_;
  CBuffer input_;
  // The deciphered bytes of the current entry when it is enciphered.
  bool deciphered_ = false;
  std::unique_ptr<uint8_t[]> entryBytes_;
  uint32_t entryCapacity_ = 0;
  std::unique_ptr<CBuffer> substitution_;
  const uint8_t* cursor_ = nullptr;
  uint32_t left_ = 0;
  const BlowfishEncryptionKey* indexKey_ = nullptr;
  const BlowfishEncryptionKey* entryKey_ = nullptr;
  // The entry key's schedule, run on the first entry opened: it costs as
  // much as deciphering several kilobytes, and a story may open thousands
  // of small entries.
  std::unique_ptr<BlowfishCipher> entryCipher_;
};
