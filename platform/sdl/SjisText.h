// The system's texts are Shift-JIS; the desktop wants UTF-8.
#pragma once
#include <string>

namespace platform {

// Converts Shift-JIS (code page 932) to UTF-8; a byte that is not valid text becomes '?'.
std::string SjisToUtf8(const std::string& text);

}  // namespace platform
