// Makes archive part files in the format PazArchive reads: the packer's core,
// also used by the tests and the fuzzing seeds.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

struct PazWriterEntry {
  std::string name;  // Shift-JIS, as stored
  std::vector<uint8_t> data;
};

struct PazWriterOptions {
  const uint8_t* indexKey = nullptr;  // 32 bytes, or none: the index is written plain
  const uint8_t* entryKey = nullptr;  // 32 bytes, or none
  int keyLength = 32;
  bool compress = true;               // zlib streams; otherwise stored
  bool substitute = false;            // byte substitution of stored entries
  std::array<uint8_t, 256> table{};   // the substitution, a permutation of 0-255
};

// A random permutation of the 256 byte values.
std::array<uint8_t, 256> RandomSubstitutionTable();

// The bytes of one part file; false (with a reason) when an entry cannot be
// stored, or two names are the same once folded.
bool BuildPazPart(const std::vector<PazWriterEntry>& entries, const PazWriterOptions& options,
                  std::vector<uint8_t>& out, std::string* error);
// Builds the part and writes it, replacing the file only when all went well.
bool WritePazPart(const std::string& path, const std::vector<PazWriterEntry>& entries,
                  const PazWriterOptions& options, std::string* error);
