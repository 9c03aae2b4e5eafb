/*
 * Builds an archive part in memory and writes it to a file. BuildPazPart transforms the entries'
 * data first, because the index records the resulting sizes and offsets, then lays out the index
 * and joins a 4-byte index length, the index and the data in entry order. WritePazPart saves that
 * result and discards the file if any step of the writing fails.
 */
#include "runtime/archive/PazWriter.h"

#include <zlib.h>

#include <algorithm>
#include <numeric>
#include <random>
#include <set>

#include "runtime/archive/Blowfish.h"
#include "runtime/io/FileWriter.h"
#include "runtime/io/SystemUtilities.h"

namespace {
// Low byte first, as PazArchive reads it: 272 becomes 10 01 00 00.
void Put32(std::vector<uint8_t>& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
// 13 gives 16, and 16 stays 16. The sum is made in 64 bits, so it cannot wrap before the
// narrowing.
uint32_t RoundUp8(uint64_t n) { return static_cast<uint32_t>((n + 7) & ~uint64_t{7}); }
}  // namespace

std::array<uint8_t, 256> RandomSubstitutionTable() {
  std::array<uint8_t, 256> table;
  // Shuffling the values 0 to 255 keeps each exactly once, which is what lets a reader invert the
  // table.
  std::iota(table.begin(), table.end(), 0);
  std::random_device seed;
  std::mt19937 random(seed());
  std::shuffle(table.begin(), table.end(), random);
  return table;
}

// The output is cleared only after the last check, so a failure leaves its previous contents.
bool BuildPazPart(const std::vector<PazWriterEntry>& entries, const PazWriterOptions& options,
                  std::vector<uint8_t>& out, std::string* error) {
  auto fail = [&](const std::string& why) {
    if (error) *error = why;
    return false;
  };
  std::set<std::string> folded;
  for (const auto& e : entries) {
    // The reader ends a name at its first zero byte, so one inside would shift every field after
    // it.
    if (e.name.empty() || e.name.find('\0') != std::string::npos) return fail("an entry name is empty or holds a zero byte");
    // Compared in folded form because the reader looks names up that way; the index itself keeps
    // the original spelling.
    if (!folded.insert(ToLowerSJIS(e.name)).second) return fail("two entries have the same name: " + e.name);
    if (e.data.size() > 0x7FFFFFF0u) return fail("entry too large: " + e.name);
  }
  // PazArchive undoes the substitution for stored entries only, so compressed data is left alone,
  // though the table still goes into the index.
  const bool substituted = options.substitute && !options.compress;

  // Entry data first, to learn the lengths.
  struct Stored {
    std::vector<uint8_t> bytes;
    uint32_t storedLength;
  };
  std::vector<Stored> blobs;
  blobs.reserve(entries.size());
  for (const auto& e : entries) {
    Stored s;
    if (options.compress) {
      // The worst-case size; compress2 sets n to the real one, and the vector is then cut to it.
      uLongf n = compressBound(static_cast<uLong>(e.data.size()));
      s.bytes.resize(n);
      if (compress2(s.bytes.data(), &n, e.data.data(), static_cast<uLong>(e.data.size()), Z_DEFAULT_COMPRESSION) != Z_OK)
        return fail("compression failed: " + e.name);
      s.bytes.resize(n);
    } else {
      s.bytes = e.data;
      if (substituted)
        for (auto& b : s.bytes) b = options.table[b];
    }
    // Taken before the padding, so the index can tell useful bytes from filler. The padding is
    // added with or without a key.
    s.storedLength = static_cast<uint32_t>(s.bytes.size());
    s.bytes.resize(RoundUp8(s.bytes.size()), 0);
    if (options.entryKey) {
      const BlowfishCipher cipher(options.entryKey, options.keyLength);
      cipher.EncryptBlocks(s.bytes.data(), s.bytes.size() / 8);
    }
    blobs.push_back(std::move(s));
  }

  // The index, with the offsets that follow from its length.
  uint64_t indexLength = 4 + (options.substitute ? 256 : 0);
  // A single 5-byte name without a table needs 4 + 5 + 1 + 24 = 34 bytes, or 40 once rounded for
  // the index key.
  for (const auto& e : entries) indexLength += e.name.size() + 1 + 24;
  if (options.indexKey) indexLength = RoundUp8(indexLength);
  if (indexLength > 0x7FFFFFF0u) return fail("index too large");
  std::vector<uint8_t> index;
  index.reserve(indexLength);
  Put32(index, static_cast<uint32_t>(entries.size()));
  if (options.substitute) index.insert(index.end(), options.table.begin(), options.table.end());
  // Offsets count from the start of the file, past the length field and the index: 44 for an index
  // of 40 bytes.
  uint64_t offset = 4 + indexLength;
  for (size_t i = 0; i < entries.size(); ++i) {
    index.insert(index.end(), entries[i].name.begin(), entries[i].name.end());
    index.push_back(0);
    Put32(index, static_cast<uint32_t>(offset));
    Put32(index, static_cast<uint32_t>(offset >> 32));
    Put32(index, static_cast<uint32_t>(entries[i].data.size()));
    Put32(index, blobs[i].storedLength);
    Put32(index, static_cast<uint32_t>(blobs[i].bytes.size()));
    const uint16_t method = options.compress ? 1 : 0;
    index.push_back(static_cast<uint8_t>(method));
    index.push_back(static_cast<uint8_t>(method >> 8));
    index.push_back(0);
    index.push_back(0);
    offset += blobs[i].bytes.size();
  }
  // Fills the rounding with zeros; without an index key the size already matches.
  index.resize(indexLength, 0);
  if (options.indexKey) {
    const BlowfishCipher cipher(options.indexKey, options.keyLength);
    cipher.EncryptBlocks(index.data(), index.size() / 8);
  }

  out.clear();
  out.reserve(offset);
  // Stays unenciphered, as the reader needs it to know how much to read and decipher.
  Put32(out, static_cast<uint32_t>(indexLength));
  out.insert(out.end(), index.begin(), index.end());
  for (const auto& s : blobs) out.insert(out.end(), s.bytes.begin(), s.bytes.end());
  return true;
}

bool WritePazPart(const std::string& path, const std::vector<PazWriterEntry>& entries,
                  const PazWriterOptions& options, std::string* error) {
  std::vector<uint8_t> bytes;
  if (!BuildPazPart(entries, options, bytes, error)) return false;
  FileWriter writer;
  if (!writer.Open(path)) {
    if (error) *error = "cannot create " + path;
    return false;
  }
  size_t done = 0;
  while (done < bytes.size()) {
    // Pieces of at most 1 GiB keep the count within Write's signed 32-bit result.
    const uint32_t n = static_cast<uint32_t>(std::min<size_t>(bytes.size() - done, 1u << 30));
    if (writer.Write(bytes.data() + done, n) != static_cast<int32_t>(n)) break;
    done += n;
  }
  // Finish runs only when every byte was written.
  if (done != bytes.size() || !writer.Finish()) {
    writer.Discard();
    if (error) *error = "cannot write " + path;
    return false;
  }
  return true;
}
