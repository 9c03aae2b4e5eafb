// The archive and store keys, a setting: built-in project values, replaced line
// by line from "keys.txt" in the program directory when that file exists.
//
//   # comment
//   index N HEX    the index key of archive N (0-9), 64 hexadecimal digits
//   entry N HEX    the entry key of archive N
//   store HEX      the global-variable file's key, 1 to 56 bytes
//
// Archives 1 and 2, and 7 and 8, read the same files: a key given for either
// number is the key of both. No key is ever logged.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "runtime/archive/Blowfish.h"

struct ArchiveKeys {
  static constexpr int kCount = 10;
  static constexpr int kKeyLength = 32;
  using Key = std::array<uint8_t, kKeyLength>;
  using Table = std::array<Key, kCount>;

  Table index = kBuiltInIndex;
  Table entry = kBuiltInEntry;
  std::vector<uint8_t> store{std::begin(kBuiltInStore), std::end(kBuiltInStore)};

  // Applies a key file over these keys. All or nothing: on any bad line nothing
  // changes and error names the line (never its key).
  bool LoadFile(const std::string& path, std::string* error);
  bool Parse(const std::string& text, std::string* error);

  // The other number that reads the same files as n, or n itself.
  static int SharedWith(int n);

  static const Table kBuiltInIndex;
  static const Table kBuiltInEntry;
  static const uint8_t kBuiltInStore[6];
};

// The key objects the readers hold (they do not own them).
struct ArchiveKeyObjects {
  BlowfishEncryptionKey index[ArchiveKeys::kCount];
  BlowfishEncryptionKey entry[ArchiveKeys::kCount];
  void Build(const ArchiveKeys& keys);
};

// The program's keys, set up with the archives; null before.
extern ArchiveKeys* programKeys;
// programKeys, or the built-in keys while it is null.
const ArchiveKeys& CurrentKeys();
