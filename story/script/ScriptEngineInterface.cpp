/*
 * Turns script text into integers and flags for the story engine, giving the caller's default
 * where no value can be read. The helpers keep no state between calls. Both number readers skip
 * leading blanks, take at most one sign and stop at the first character that is not a digit, so
 * text after the number is ignored.
 */
#include "story/script/ScriptEngineInterface.h"

#include <climits>
#include <cstdint>

#include "platform/DebugOutput.h"

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

int ScriptEngineInterface::parseInt(std::string_view text, int defaultValue) {
  // Empty text gives the default without a debug line, unlike in the other two readers.
  if (text.empty()) return defaultValue;
  size_t i = 0;
  while (i < text.size() && IsBlank(text[i])) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  if (i >= text.size() || text[i] < '0' || text[i] > '9') {
    DebugPrintf("ScriptEngine::parseInt( %.*s ) : 変換できません.\n", static_cast<int>(text.size()), text.data());
    return defaultValue;
  }
  // Gathered as a negative number so INT_MIN fits; saturates instead of overflowing.
  int64_t value = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    value = value * 10 - (text[i] - '0');
    // One below INT_MIN is enough to remember an overflow: the next step reaches at most
    // -21474836499, far inside int64_t, and the clamps after the loop make it INT_MIN or INT_MAX.
    if (value < INT64_C(-2147483649)) value = INT64_C(-2147483649);
  }
  if (!negative) value = -value;
  if (value > INT_MAX) return INT_MAX;
  if (value < INT_MIN) return INT_MIN;
  return static_cast<int>(value);
}

int ScriptEngineInterface::parseHex(std::string_view text, int defaultValue) {
  if (text.empty()) {
    DebugPrintf("ScriptEngine::parseHex() : 空白文字列が指定されました.\n");
    return defaultValue;
  }
  size_t i = 0;
  while (i < text.size() && IsBlank(text[i])) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  // The prefix is skipped only when a hex digit follows it: "0x1F" gives 31, while "0xg" reads the
  // 0, stops at the x and gives 0 instead of the default.
  if (i + 1 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X') && i + 2 < text.size() &&
      HexDigit(text[i + 2]) >= 0)
    i += 2;
  if (i >= text.size() || HexDigit(text[i]) < 0) {
    DebugPrintf("ScriptEngine::parseHex( %.*s ) : 変換できません.\n", static_cast<int>(text.size()), text.data());
    return defaultValue;
  }
  uint64_t value = 0;
  for (; i < text.size() && HexDigit(text[i]) >= 0; ++i) {
    value = value * 16 + static_cast<uint64_t>(HexDigit(text[i]));
    if (value > UINT32_MAX) value = UINT32_MAX;
  }
  uint32_t bits = static_cast<uint32_t>(value);
  if (negative) bits = 0u - bits;
  return static_cast<int>(bits);
}

bool ScriptEngineInterface::parseBool(std::string_view text, bool defaultValue) {
  if (text.empty()) {
    DebugPrintf("ScriptEngine::parseBool() : 空白文字列が指定されました.\n");
    return defaultValue;
  }
  // Blanks are not skipped here: " true" gives the default.
  switch (text[0]) {
    case 't':
    case 'T':
      return true;
    case '0':
    case 'f':
    case 'F':
      return false;
    default:
      return defaultValue;
  }
}
