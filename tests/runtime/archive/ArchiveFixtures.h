// Archive parts for the tests: made by the packer's core, or byte by byte when
// a test needs a part the packer would never write.
#pragma once
#include <cstring>
#include <string>
#include <vector>

#include "runtime/archive/ArchiveKeys.h"
#include "runtime/archive/Archives.h"
#include "runtime/archive/Blowfish.h"
#include "runtime/archive/PazArchive.h"
#include "runtime/archive/PazWriter.h"
#include "tests/support/TestArchives.h"

inline std::vector<uint8_t> Bytes(const std::string& s) { return std::vector<uint8_t>(s.begin(), s.end()); }

inline std::vector<uint8_t> Noise(size_t n, uint32_t seed) {
  std::vector<uint8_t> v(n);
  for (auto& b : v) b = static_cast<uint8_t>((seed = seed * 1664525u + 1013904223u) >> 24);
  return v;
}

// Compressible text of about n bytes.
inline std::vector<uint8_t> Text(size_t n, uint32_t seed) {
  static const char* words[] = {"koi ", "hanafuda ", "moon ", "cherry ", "sake ", "\n", "rain ", "willow "};
  std::vector<uint8_t> v;
  while (v.size() < n) {
    seed = seed * 1664525u + 1013904223u;
    const char* w = words[(seed >> 24) % 8];
    v.insert(v.end(), w, w + std::strlen(w));
  }
  v.resize(n);
  return v;
}

inline std::vector<uint8_t> Pack(const std::vector<PazWriterEntry>& entries, const PazWriterOptions& o) {
  std::vector<uint8_t> out;
  std::string error;
  if (!BuildPazPart(entries, o, out, &error)) throw std::runtime_error(error);
  return out;
}

// A reader configured as the player's number n, with its own key objects.
struct ConfiguredArchive {
  explicit ConfiguredArchive(int n) {
    keys.Build(CurrentKeys());
    ConfigureArchive(reader, n, keys);
  }
  ArchiveKeyObjects keys;
  PazArchive reader;
};

// Reads the open entry whole, in pieces that never pass its end.
inline std::vector<uint8_t> ReadWhole(DataSource& source, uint32_t piece = 1000) {
  std::vector<uint8_t> out;
  const uint32_t size = source.Size();
  std::vector<uint8_t> buffer(piece);
  while (out.size() < size) {
    const uint32_t want = std::min<uint32_t>(piece, size - static_cast<uint32_t>(out.size()));
    const int32_t n = source.Read(buffer.data(), want);
    if (n <= 0) break;
    out.insert(out.end(), buffer.begin(), buffer.begin() + n);
  }
  return out;
}

// A part written field by field: records exactly as given.
struct RawRecord {
  std::string name;
  uint64_t offset = 0;
  uint32_t uncompressed = 0, stored = 0, enciphered = 0;
  uint16_t method = 0;
};

inline void Put32(std::vector<uint8_t>& v, uint32_t x) {
  for (int i = 0; i < 4; ++i) v.push_back(static_cast<uint8_t>(x >> (8 * i)));
}

// The index block (count, records), padded to a multiple of 8 when a key is given.
inline std::vector<uint8_t> RawIndex(uint32_t count, const std::vector<RawRecord>& records, const uint8_t* key) {
  std::vector<uint8_t> index;
  Put32(index, count);
  for (const auto& r : records) {
    index.insert(index.end(), r.name.begin(), r.name.end());
    index.push_back(0);
    Put32(index, static_cast<uint32_t>(r.offset));
    Put32(index, static_cast<uint32_t>(r.offset >> 32));
    Put32(index, r.uncompressed);
    Put32(index, r.stored);
    Put32(index, r.enciphered);
    index.push_back(static_cast<uint8_t>(r.method));
    index.push_back(static_cast<uint8_t>(r.method >> 8));
    index.push_back(0);
    index.push_back(0);
  }
  if (key) {
    index.resize((index.size() + 7) & ~size_t{7}, 0);
    BlowfishCipher(key, 32).EncryptBlocks(index.data(), index.size() / 8);
  }
  return index;
}

// A whole part: length, index, then the data bytes (offsets are the caller's).
inline std::vector<uint8_t> RawPart(const std::vector<uint8_t>& index, const std::vector<uint8_t>& data) {
  std::vector<uint8_t> part;
  Put32(part, static_cast<uint32_t>(index.size()));
  part.insert(part.end(), index.begin(), index.end());
  part.insert(part.end(), data.begin(), data.end());
  return part;
}
