// The system's texts are Shift-JIS (code page 932); the desktop, fontconfig and
// the host's file names want UTF-8.
#pragma once
#include <cstdint>
#include <string>

namespace platform {

// The first byte of a two-byte Shift-JIS character.
inline bool IsSjisLeadByte(uint8_t b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }

// Converts between two iconv encodings; false when a sequence does not convert.
bool ConvertText(const std::string& text, const char* from, const char* to, std::string& out);

// Shift-JIS to UTF-8; a byte that is not valid text becomes '?'.
std::string SjisToUtf8(const std::string& text);

// UTF-8 to Shift-JIS; false when a character has no Shift-JIS form.
bool Utf8ToSjis(const std::string& text, std::string& out);

}  // namespace platform
