/*
 * Keeps settings as text in a sorted map and converts to and from numbers only in the typed calls.
 * Every setter ends in Set, which overwrites the entry, and the getters parse the stored text anew
 * on each call. Load and Save carry the map from and to the named file, so SetFileName has to come
 * before either. Changes stay in memory until Save runs, called directly or by the destructor if
 * that was switched on.
 */
#include "runtime/stores/ParameterStore.h"

#include <climits>
#include <cstdio>

#include "runtime/io/SystemUtilities.h"

namespace {
// A settings file is a few kilobytes; a larger one is not read.
constexpr size_t kMaxFileSize = 16u << 20;
}  // namespace

namespace {

// Space and the codes 9 to 13, the blanks of the C locale, whatever locale is set.
bool IsBlank(unsigned char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// The digit's value, or -1, which GetHex takes as the end of the number.
int HexDigit(unsigned char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

// Text after the digits is ignored and no digits give 0: "12ab" reads as 12, "ab" as 0.
int32_t ParseLeadingInt(const std::string& text) {
  size_t i = 0;
  while (i < text.size() && IsBlank(static_cast<unsigned char>(text[i]))) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  int64_t value = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    value = value * 10 + (text[i] - '0');
    // Held at 2147483648, the value cannot overflow 64 bits however many digits follow. The one
    // step above INT32_MAX lets "-2147483648" come out exact, while "2147483648" is cut to
    // 2147483647 below.
    if (value > static_cast<int64_t>(INT32_MAX) + 1) value = static_cast<int64_t>(INT32_MAX) + 1;
  }
  if (negative) value = -value;
  if (value > INT32_MAX) value = INT32_MAX;
  return static_cast<int32_t>(value);
}

ParameterStore::~ParameterStore() {
  // Inside the destructor this call reaches this class's Save, never a derived override.
  if (saveOnDestruction_) Save();
}

void ParameterStore::Clear() { entries_.clear(); }

void ParameterStore::SetFileName(const std::string& path) { fileName_ = path; }

void ParameterStore::SetSaveOnDestruction(bool on) { saveOnDestruction_ = on; }

bool ParameterStore::Load() {
  if (fileName_.empty()) return false;
  std::string text;
  if (!ReadWholeFile(fileName_, text, kMaxFileSize)) return false;
  std::string line;
  for (const char c : text) {
    if (c == '\n') {
      // Save ends lines with CR LF; dropping one CR here keeps it out of the value, and lines
      // ending in a bare LF read the same.
      if (!line.empty() && line.back() == '\r') line.pop_back();
      ParseLine(line);
      line.clear();
    } else {
      line.push_back(c);
    }
  }
  return true;
}

bool ParameterStore::ParseLine(const std::string& line) {
  size_t tab = line.find('\t');
  if (tab == std::string::npos) return false;
  // Later TABs stay in the value, and a TAB at the line's end gives an empty value.
  return Set(line.substr(0, tab), line.substr(tab + 1));
}

bool ParameterStore::Save() {
  if (fileName_.empty()) return false;
  std::string text;
  for (const auto& [key, value] : entries_) {
    text += key;
    text += '\t';
    text += value;
    text += "\r\n";
  }
  return WriteWholeFile(fileName_.c_str(), text.data(), static_cast<uint32_t>(text.size())) == 0;
}

// The explicit std::string selects the other overload; passing key unchanged would call this same
// function without end. The key must not be null.
bool ParameterStore::SetHex(const char* key, uint32_t value) { return SetHex(std::string(key), value); }
bool ParameterStore::SetBool(const char* key, bool value) { return SetBool(std::string(key), value); }
bool ParameterStore::SetInt(const char* key, int32_t value) { return SetInt(std::string(key), value); }
bool ParameterStore::SetString(const char* key, const char* value) { return SetString(std::string(key), value); }
bool ParameterStore::SetString(const char* key, const std::string& value) { return Set(std::string(key), value); }

bool ParameterStore::SetHex(const std::string& key, uint32_t value) {
  // Eight hex digits and the zero byte fit.
  char text[16];
  std::snprintf(text, sizeof text, "%x", value);
  return Set(key, text);
}

bool ParameterStore::SetBool(const std::string& key, bool value) { return SetInt(key, value ? 1 : 0); }

bool ParameterStore::SetInt(const std::string& key, int32_t value) {
  char text[16];
  std::snprintf(text, sizeof text, "%d", value);
  return Set(key, text);
}

bool ParameterStore::SetString(const std::string& key, const char* value) {
  // A null value is stored as empty text, so the key still exists afterwards.
  return Set(key, std::string(value ? value : ""));
}

bool ParameterStore::Set(const std::string& key, const std::string& value) {
  entries_[key] = value;
  return true;
}

bool ParameterStore::Remove(const std::string& key) { return entries_.erase(key) > 0; }

bool ParameterStore::GetHex(const char* key, uint32_t& out) const { return GetHex(std::string(key), out); }
bool ParameterStore::GetBool(const char* key, bool& out) const { return GetBool(std::string(key), out); }
bool ParameterStore::GetInt(const char* key, int32_t& out) const { return GetInt(std::string(key), out); }
bool ParameterStore::GetString(const char* key, std::string& out) const { return GetString(std::string(key), out); }

bool ParameterStore::GetHex(const std::string& key, uint32_t& out) const {
  // Set first, so every false return leaves 0.
  out = 0;
  auto it = entries_.find(key);
  if (it == entries_.end()) return false;
  const std::string& text = it->second;
  size_t i = 0;
  while (i < text.size() && IsBlank(static_cast<unsigned char>(text[i]))) ++i;
  if (i == text.size()) return true;  // blank: the scan sees the end, not a mismatch
  bool negative = false;
  if (text[i] == '+' || text[i] == '-') negative = text[i++] == '-';
  // The prefix is skipped only when a hex digit follows it: "0x1F" gives 31, while "0xg" gives the
  // 0 before the x.
  if (i + 2 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X') &&
      HexDigit(static_cast<unsigned char>(text[i + 2])) >= 0)
    i += 2;
  if (i >= text.size() || HexDigit(static_cast<unsigned char>(text[i])) < 0) return false;
  uint64_t value = 0;
  for (; i < text.size(); ++i) {
    int d = HexDigit(static_cast<unsigned char>(text[i]));
    if (d < 0) break;
    value = value * 16 + static_cast<uint64_t>(d);
    // Saturates like ParseLeadingInt: "100000000" gives 0xFFFFFFFF.
    if (value > UINT32_MAX) value = UINT32_MAX;
  }
  uint32_t result = static_cast<uint32_t>(value);
  // A minus sign wraps modulo 2^32, so "-1" gives 0xFFFFFFFF.
  out = negative ? 0u - result : result;
  return true;
}

bool ParameterStore::GetBool(const std::string& key, bool& out) const {
  int32_t number = 0;
  bool found = GetInt(key, number);
  // Any nonzero number is true; a word such as "true" parses as 0 and gives false, though the key
  // counts as found.
  out = number != 0;
  return found;
}

bool ParameterStore::GetInt(const std::string& key, int32_t& out) const {
  out = 0;
  auto it = entries_.find(key);
  if (it == entries_.end()) return false;
  out = ParseLeadingInt(it->second);
  return true;
}

bool ParameterStore::GetString(const std::string& key, std::string& out) const {
  out.clear();
  auto it = entries_.find(key);
  if (it == entries_.end()) return false;
  out = it->second;
  return true;
}
