// Loads arbitrary bytes as "keys.txt". A file takes all its lines or none:
// a refused one leaves the keys as they were and names its line without a
// byte of any key; a taken one keeps the archives that share files on one
// key, and written out again in its own form it reads back the same.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "fuzz/FuzzFiles.h"
#include "runtime/archive/ArchiveKeys.h"

namespace {

std::string Hex(const uint8_t* bytes, size_t n) {
  std::string out;
  char digits[3];
  for (size_t i = 0; i < n; ++i) {
    std::snprintf(digits, sizeof digits, "%02x", bytes[i]);
    out += digits;
  }
  return out;
}

bool Same(const ArchiveKeys& a, const ArchiveKeys& b) {
  return a.index == b.index && a.entry == b.entry && a.store == b.store;
}

// The reasons a refusal may give, after "line N: ".
bool KnownReason(const std::string& error) {
  static const char* const kReasons[] = {
      "too many fields", "expected: store HEX", "the store key must be 1 to 56 bytes in hexadecimal",
      "unknown key kind (index, entry or store)", "the archive number must be 0 to 9",
      "a key must be 64 hexadecimal digits"};
  if (error == "cannot be read") return true;
  if (error.rfind("line ", 0) != 0) return false;
  size_t i = 5;
  while (i < error.size() && error[i] >= '0' && error[i] <= '9') ++i;
  if (i == 5 || error.compare(i, 2, ": ") != 0) return false;
  for (const char* reason : kReasons)
    if (error.compare(i + 2, std::string::npos, reason) == 0) return true;
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string path = fuzz_files::Put("keys.txt", data, size);
  if (path.empty()) return 0;
  const ArchiveKeys builtIn;
  ArchiveKeys keys;
  std::string error;
  if (!keys.LoadFile(path, &error)) {
    if (!Same(keys, builtIn) || !KnownReason(error)) std::abort();
    return 0;
  }
  if (keys.store.empty() || keys.store.size() > 56) std::abort();
  for (int n = 0; n < ArchiveKeys::kCount; ++n) {
    const int shared = ArchiveKeys::SharedWith(n);
    if (keys.index[n] != keys.index[shared] || keys.entry[n] != keys.entry[shared]) std::abort();
  }
  std::string text = "# written back\n";
  for (int n = 0; n < ArchiveKeys::kCount; ++n) {
    text += "index " + std::to_string(n) + " " + Hex(keys.index[n].data(), ArchiveKeys::kKeyLength) + "\n";
    text += "entry " + std::to_string(n) + " " + Hex(keys.entry[n].data(), ArchiveKeys::kKeyLength) + "\n";
  }
  text += "store " + Hex(keys.store.data(), keys.store.size()) + "\n";
  ArchiveKeys again;
  if (!again.Parse(text, &error) || !Same(again, keys)) std::abort();
  return 0;
}
