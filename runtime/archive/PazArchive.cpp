/*
 * Keeps an archive's parts open and hands out one entry at a time. Open parses each part's index
 * into one map of names, OpenEntry picks a record and, under an entry key, deciphers all its bytes
 * into memory, and Read then copies, reads the file or inflates. The methods share their place in
 * the entry: cursor_ and left_ walk deciphered bytes, position_ and inputLeft_ the file, and
 * stream_ tells whether inflation has begun. Keys and substitution come before Open because they
 * decide how an index is parsed and which lengths are checked.
 */
#include "runtime/archive/PazArchive.h"

#include <libdeflate.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>

#include "runtime/io/SystemUtilities.h"

namespace {
// Bytes after a name's zero: offset 8, three lengths of 4 each, method 2, and 2 that the parser
// skips.
constexpr uint32_t kRecordFixed = 24;
// deflate cannot expand data more than about 1032 to 1; an index that claims
// more is damaged.
constexpr uint64_t kMaxInflateRatio = 1032;

// Built byte by byte, so neither the host's byte order nor the pointer's alignment matters: 10 01
// 00 00 gives 0x110, or 272.
uint32_t Le32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
         (static_cast<uint32_t>(p[3]) << 24);
}

// Reads up to count bytes at the offset; the number read, -1 on failure.
int64_t ReadSomeAt(const FileReader& file, uint64_t offset, void* buffer, uint32_t count) {
  uint8_t* p = static_cast<uint8_t*>(buffer);
  uint32_t done = 0;
  while (done < count) {
    // pread may return less than asked, so the loop goes on from done; it takes its own offset and
    // leaves the file's position alone.
    const ssize_t n = pread(file.Handle(), p + done, count - done, static_cast<off_t>(offset + done));
    if (n < 0 && errno == EINTR) continue;
    // An error after some bytes yields those bytes; -1 means that none were read.
    if (n < 0) return done > 0 ? done : -1;
    if (n == 0) break;
    done += static_cast<uint32_t>(n);
  }
  return done;
}

// Reads exactly count bytes at the offset; false when fewer come.
bool ReadAt(const FileReader& file, uint64_t offset, void* buffer, uint32_t count) {
  return ReadSomeAt(file, offset, buffer, count) == static_cast<int64_t>(count);
}
}  // namespace

// Open's result is dropped here, so a caller learns of a failure from IsOpened.
PazArchive::PazArchive(const char* baseName) {
  input_.Allocate(kInputBufferSize, CBuffer::kArray);
  if (baseName != nullptr) Open(baseName);
}

// Memory from libdeflate has to go back through its own function, not delete.
void PazArchive::DecompressorFree::operator()(libdeflate_decompressor* d) const { libdeflate_free_decompressor(d); }

PazArchive::~PazArchive() { Close(); }

// The buffer is filled by ReadIndex; elsewhere only its presence counts, as the switch. A key set
// after this call stays in force.
void PazArchive::EnableSubstitution(bool on) {
  substitution_.reset();
  if (on) {
    substitution_ = std::make_unique<CBuffer>(256);
    SetEntryKey(nullptr);
  }
}

void PazArchive::CloseParts() {
  for (auto& f : files_) f.reset();
  for (auto& t : inverse_) t.reset();
  partSizes_.fill(0);
}

// Keys and the substitution switch survive, which Open relies on: it calls Close first and then
// parses with them.
bool PazArchive::Close() {
  CloseEntry();
  CloseParts();
  if (zstreamMade_) inflateEnd(&zstream_);
  zstreamMade_ = false;
  decompressor_.reset();
  entryBytes_.reset();
  entryCapacity_ = 0;
  entries_.clear();
  baseName_.clear();
  opened_ = false;
  haveEntry_ = false;
  return true;
}

bool PazArchive::Reset() { return Close(); }

bool PazArchive::Open(const char* baseName) {
  Close();
  baseName_ = baseName ? baseName : "";
  if (!ReadIndex(baseName_ + ".paz", 0, false)) return false;
  // Results are ignored, so a missing or damaged patch part is skipped. The ascending order
  // decides conflicts: a name in parts 1 and 3 is read from part 3.
  for (int k = 1; k <= 9; ++k) ReadIndex(baseName_ + static_cast<char>('0' + k) + ".paz", k, true);
  return true;
}

bool PazArchive::OpenPart(const char* name) {
  if (name == nullptr) return false;
  // An added part takes a number no other part uses, so the entries already
  // read keep reading from their own files; like the base part it adds names
  // and replaces none.
  for (int k = 0; k < kParts; ++k)
    if (!files_[k]) return ReadIndex(std::string(name) + ".paz", k, false);
  return false;
}

// The entry table and the part's slots change only after the last record has passed, so a false
// return leaves the entries already merged as they were.
bool PazArchive::ReadIndex(const std::string& path, int part, bool replaces) {
  auto file = std::make_unique<FileReader>();
  if (!file->Open(path)) return false;
  const uint64_t fileSize = file->Size64();
  uint8_t lengthBytes[4];
  if (fileSize < 4 || !ReadAt(*file, 0, lengthBytes, 4)) return false;
  const uint32_t length = Le32(lengthBytes);
  // The index must at least hold its count. The size was checked to be 4 or more, so the
  // subtraction cannot wrap, and the last bound keeps the cast to a signed size valid.
  if (length < 4 || length > fileSize - 4 || length > static_cast<uint32_t>(INT32_MAX)) return false;
  if (indexKey_ != nullptr && length % 8 != 0) return false;
  CBuffer index(static_cast<int32_t>(length));
  if (index.Empty() || !ReadAt(*file, 4, index.Data(), length)) return false;
  if (indexKey_ != nullptr && !BlowfishDecrypt(&index, indexKey_)) return false;

  const uint8_t* p = index.Data();
  const uint8_t* const end = p + length;
  const uint32_t count = Le32(p);
  p += 4;
  std::unique_ptr<std::array<uint8_t, 256>> inverse;
  if (substitution_) {
    if (end - p < 256) return false;
    std::memcpy(substitution_->Data(), p, 256);
    // Positions ordered by the byte they hold: for a permutation, the inverse.
    inverse = std::make_unique<std::array<uint8_t, 256>>();
    // Each position matches exactly one value, so at ends at 256. If p starts 2, 0, 1, value 0 is
    // found at position 1, 1 at 2 and 2 at 0: a stored 2 turns back into 0. Where a byte repeats,
    // its higher position goes first.
    size_t at = 0;
    for (int v = 0; v < 256; ++v)
      for (int j = 255; j >= 0; --j)
        if (p[j] == v) (*inverse)[at++] = static_cast<uint8_t>(j);
    p += 256;
  }
  // Every record takes at least a zero byte and the fixed fields.
  if (count > static_cast<uint64_t>(end - p) / (1 + kRecordFixed)) return false;

  std::map<std::string, PazEntry> table;
  std::string folded;
  for (uint32_t i = 0; i < count; ++i) {
    // The search stops at the end of the index, so a name without its zero is refused rather than
    // read past the buffer.
    const uint8_t* zero = static_cast<const uint8_t*>(std::memchr(p, 0, static_cast<size_t>(end - p)));
    if (zero == nullptr || static_cast<size_t>(end - (zero + 1)) < kRecordFixed) return false;
    // OpenEntry folds the requested name the same way; the two must stay alike or lookups miss.
    ToLowerSJIS(std::string(reinterpret_cast<const char*>(p), static_cast<size_t>(zero - p)), folded);
    const uint8_t* f = zero + 1;
    PazEntry e;
    e.part = static_cast<uint32_t>(part);
    e.offset = static_cast<uint64_t>(Le32(f)) | (static_cast<uint64_t>(Le32(f + 4)) << 32);
    e.uncompressedLength = Le32(f + 8);
    e.storedLength = Le32(f + 12);
    e.encipheredLength = Le32(f + 16);
    e.method = static_cast<uint16_t>(f[20] | (f[21] << 8));
    p = f + kRecordFixed;

    // Only the two methods exist; anything else is a damaged record.
    if (e.method > 1) return false;
    // The bytes the reader will take from the file must lie inside it.
    uint64_t taken = 0;
    // Enciphered data is read in whole blocks, so the padded length is what must fit the file,
    // while the useful length must fit inside it: 13 useful bytes in 16 enciphered ones pass.
    if (entryKey_ != nullptr) {
      if (e.encipheredLength % 8 != 0 || e.encipheredLength > static_cast<uint32_t>(INT32_MAX)) return false;
      const uint32_t used = e.method == 1 ? e.storedLength : e.uncompressedLength;
      if (used > e.encipheredLength) return false;
      taken = e.encipheredLength;
    } else {
      taken = e.method == 1 ? e.storedLength : e.uncompressedLength;
    }
    // Written as a subtraction because offset + taken could wrap in 64 bits. In a file of 1000
    // bytes, an offset of 990 leaves 10, so 16 are refused.
    if (e.offset > fileSize || taken > fileSize - e.offset) return false;
    // The product is taken in 64 bits. 100 stored bytes may claim up to 103200, and 0 stored bytes
    // only 0.
    if (e.method == 1 && e.uncompressedLength > static_cast<uint64_t>(e.storedLength) * kMaxInflateRatio) return false;

    if (replaces)
      table[folded] = e;  // within a patch part the last record wins
    else
      table.emplace(folded, e);  // within the base part the first one stays
  }

  // The part is whole: merge it.
  for (auto& [name, entry] : table) {
    // A patch part overrides what earlier parts gave; emplace in the other case leaves an existing
    // name alone.
    if (replaces)
      entries_[name] = entry;
    else
      entries_.emplace(name, entry);
  }
  // Filling the slot also marks the part number as used for OpenPart.
  files_[part] = std::move(file);
  partSizes_[part] = fileSize;
  inverse_[part] = std::move(inverse);
  currentPart_ = part;
  opened_ = true;
  return true;
}

// An unknown name returns before CloseEntry, so the entry opened before it stays readable.
bool PazArchive::OpenEntry(const char* entryName) {
  ToLowerSJIS(entryName ? entryName : "", entryName_);
  const auto found = entries_.find(entryName_);
  if (found == entries_.end()) return false;
  CloseEntry();
  current_ = found->second;
  currentPart_ = static_cast<int>(current_.part);
  haveEntry_ = true;
  if (entryKey_ != nullptr && !ReadDeciphered()) {
    haveEntry_ = false;
    return false;
  }
  // Has to follow the deciphering: it points cursor_ at entryBytes_, which may just have been
  // reallocated.
  return Seek(0);
}

bool PazArchive::ReadDeciphered() {
  const uint32_t length = current_.encipheredLength;
  // Built on first need and kept; SetEntryKey drops it, so a new key gets a new schedule.
  if (!entryCipher_ && BlowfishKeyFits(*entryKey_)) entryCipher_ = std::make_unique<BlowfishCipher>(*entryKey_);
  if (!entryCipher_) {
    // A key the cipher does not take is refused, with its debug line.
    CBuffer none;
    return BlowfishDecrypt(&none, entryKey_);
  }
  // The old buffer goes first, so two large ones never exist together, and the capacity is zeroed
  // before the allocation so that a failure leaves both members agreeing.
  if (length > entryCapacity_) {
    entryBytes_.reset();
    entryCapacity_ = 0;
    entryBytes_.reset(new (std::nothrow) uint8_t[length]);
    if (!entryBytes_) return false;
    entryCapacity_ = length;
  }
  if (length > 0 && !ReadAt(*files_[currentPart_], current_.offset, entryBytes_.get(), length)) return false;
  // The index let only whole blocks through.
  entryCipher_->DecryptBlocks(entryBytes_.get(), length / 8);
  deciphered_ = true;
  return true;
}

bool PazArchive::CloseEntry() {
  deciphered_ = false;
  // A buffer of exactly kKeptEntryBytes is still kept. Since this may free the bytes cursor_
  // points into, the cursor is cleared below.
  if (entryCapacity_ > kKeptEntryBytes) {
    entryBytes_.reset();
    entryCapacity_ = 0;
  }
  stream_ = StreamState::kUnstarted;
  cursor_ = nullptr;
  left_ = 0;
  return true;
}

// Position 0 rewinds every kind of entry. Other values only set position_, which Read uses for
// stored entries taken straight from the file.
bool PazArchive::Seek(uint32_t position) {
  if (!opened_) return false;
  if (!haveEntry_ || !files_[currentPart_]) return false;
  if (position == 0) {
    // zlib's own state is not touched here; StartStream resets it on the first Read that needs it.
    stream_ = StreamState::kUnstarted;
    produced_ = 0;
    inputLeft_ = current_.storedLength;
    if (deciphered_) {
      cursor_ = entryBytes_.get();
      // The useful length without the padding: 13 for an entry enciphered as 16 bytes.
      left_ = current_.method == 1 ? current_.storedLength : current_.uncompressedLength;
    }
  }
  position_ = position;
  return true;
}

// Called by Read only once zlib has used up its input, since it overwrites next_in and, for file
// input, the buffer behind it.
bool PazArchive::RefillInput() {
  if (deciphered_) {
    const uint32_t n = left_;
    if (n == 0) return false;
    // The deciphered bytes are in memory already: inflate straight from all of them.
    zstream_.next_in = const_cast<Bytef*>(cursor_);
    zstream_.avail_in = n;
    cursor_ += n;
    left_ -= n;
    return true;
  }
  const uint32_t want = std::min(inputLeft_, kInputBufferSize);
  if (want == 0) return false;
  // What has been consumed is the stored length less what is left: with 10000 stored and 5904
  // left, reading resumes 4096 bytes into the entry.
  const uint64_t at = current_.offset + (current_.storedLength - inputLeft_);
  const int64_t got = ReadSomeAt(*files_[currentPart_], at, input_.Data(), want);
  if (got <= 0) return false;
  inputLeft_ -= static_cast<uint32_t>(got);
  zstream_.next_in = input_.Data();
  zstream_.avail_in = static_cast<uInt>(got);
  return true;
}

// Returns -1 only when no archive is open; a missing entry, the end and a failed read all give 0.
int32_t PazArchive::Read(void* buffer, uint32_t count) {
  if (!opened_) return -1;
  if (!haveEntry_ || !files_[currentPart_]) return 0;
  if (count > static_cast<uint32_t>(INT32_MAX)) count = INT32_MAX;
  if (buffer == nullptr && count > 0) return 0;
  uint8_t* out = static_cast<uint8_t*>(buffer);

  if (current_.method == 0) {
    if (deciphered_) {
      if (left_ < count) return 0;  // all or nothing
      if (count > 0) std::memcpy(out, cursor_, count);
      cursor_ += count;
      left_ -= count;
      return static_cast<int32_t>(count);
    }
    // Straight from the file, never past the entry's end.
    if (position_ >= current_.uncompressedLength) return 0;
    const uint32_t n = static_cast<uint32_t>(std::min<uint64_t>(count, current_.uncompressedLength - position_));
    const int64_t got = ReadSomeAt(*files_[currentPart_], current_.offset + position_, out, n);
    if (got <= 0) return 0;
    position_ += static_cast<uint64_t>(got);
    // The map works byte by byte, so it can be undone on a piece read from any position.
    if (const auto& inverse = inverse_[currentPart_]; substitution_ && inverse)
      for (int64_t i = 0; i < got; ++i) out[i] = (*inverse)[out[i]];
    return static_cast<int32_t>(got);
  }

  if (current_.method != 1 || count == 0) return 0;
  if (stream_ == StreamState::kEnded || stream_ == StreamState::kFailed) return 0;
  // Never more than the entry's length, whatever the stream holds.
  if (produced_ >= current_.uncompressedLength) return 0;
  // With 100 bytes in the entry and 40 already made, a request for 80 becomes 60.
  count = std::min(count, current_.uncompressedLength - produced_);
  if (stream_ == StreamState::kUnstarted) {
    // Count is already clamped, so a buffer larger than the entry qualifies too. If this fails,
    // whatever it wrote to out is overwritten by zlib from the start.
    if (count == current_.uncompressedLength && InflateWhole(out, count)) {
      produced_ = count;
      stream_ = StreamState::kEnded;
      return static_cast<int32_t>(count);
    }
    if (!StartStream()) return 0;
  }
  zstream_.next_out = out;
  zstream_.avail_out = count;
  for (;;) {
    // Input that runs out early is not an error: the bytes inflated so far are returned.
    if (zstream_.avail_in == 0 && !RefillInput()) {
      const uint32_t made = count - zstream_.avail_out;
      produced_ += made;
      return static_cast<int32_t>(made);
    }
    const int r = inflate(&zstream_, Z_NO_FLUSH);
    if (r == Z_STREAM_END) {
      stream_ = StreamState::kEnded;
      const uint32_t made = count - zstream_.avail_out;
      produced_ += made;
      return static_cast<int32_t>(made);
    }
    if (r == Z_OK) {
      // Unused input stays in zstream_, so the next Read carries on from there.
      if (zstream_.avail_out == 0) {
        produced_ += count;
        return static_cast<int32_t>(count);
      }
      continue;
    }
    // Bytes inflated during this call are not reported, and later Reads give 0 until the entry is
    // rewound or reopened.
    stream_ = StreamState::kFailed;
    return 0;
  }
}

bool PazArchive::StartStream() {
  // One stream state per reader, reset for each entry: inflateInit allocates.
  if (!zstreamMade_) {
    zstream_ = z_stream{};
    zstreamMade_ = inflateInit(&zstream_) == Z_OK;
  } else if (inflateReset(&zstream_) != Z_OK) {
    // A state that cannot be reset is ended here, so the flag stays true to it and Close does not
    // end it twice.
    inflateEnd(&zstream_);
    zstreamMade_ = false;
  }
  if (!zstreamMade_) {
    stream_ = StreamState::kFailed;
    return false;
  }
  // Drops input left from an earlier entry; the zero makes Read's loop refill before its first
  // inflate.
  zstream_.next_in = nullptr;
  zstream_.avail_in = 0;
  stream_ = StreamState::kRunning;
  return true;
}

bool PazArchive::InflateWhole(uint8_t* out, uint32_t count) {
  // left_ equals the stored length only while cursor_ is still at the start of the stream.
  if (!deciphered_ || left_ != current_.storedLength) return false;
  if (!decompressor_) decompressor_.reset(libdeflate_alloc_decompressor());
  if (!decompressor_) return false;
  size_t made = 0;
  // Bounded by count on the way out and by the stored length on the way in.
  const libdeflate_result r = libdeflate_zlib_decompress(decompressor_.get(), cursor_, left_, out, count, &made);
  // Given a place for the size, libdeflate also reports success for a shorter output, so the
  // length is compared as well.
  return r == LIBDEFLATE_SUCCESS && made == count;
}

uint32_t PazArchive::Size() { return current_.uncompressedLength; }

std::unique_ptr<DataSource> PazArchive::Clone() {
  auto copy = std::make_unique<PazArchive>();
  // The copy points at the same key objects, which must outlive both readers. The entry key is set
  // after the substitution because switching that on clears it.
  copy->SetIndexKey(indexKey_);
  copy->EnableSubstitution(substitution_ != nullptr);
  copy->SetEntryKey(entryKey_);
  if (!copy->Open(baseName_.c_str())) return nullptr;
  return copy;
}
