#include "platform/SystemInfo.h"

#include <iconv.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

namespace platform {

namespace {
// One "Name:   value kB" field of the text; false when it is not there.
bool Field(const std::string& text, const char* name, uint64_t& bytes) {
  const std::string key = std::string("\n") + name + ":";
  const std::string padded = "\n" + text;
  const size_t at = padded.find(key);
  if (at == std::string::npos) return false;
  unsigned long long kb = 0;
  if (std::sscanf(padded.c_str() + at + key.size(), "%llu", &kb) != 1) return false;
  bytes = static_cast<uint64_t>(kb) << 10;
  return true;
}
}  // namespace

bool ParseMeminfo(const std::string& text, MemoryStatus& out) {
  MemoryStatus m;
  if (!Field(text, "MemTotal", m.total) || !Field(text, "MemAvailable", m.available) ||
      !Field(text, "SwapTotal", m.swapTotal) || !Field(text, "SwapFree", m.swapFree))
    return false;
  out = m;
  return true;
}

bool ReadHostMemory(MemoryStatus& out) {
  std::ifstream in("/proc/meminfo");
  if (!in) return false;
  std::stringstream text;
  text << in.rdbuf();
  return ParseMeminfo(text.str(), out);
}

std::string DesktopNameToSjis(const std::string& utf8) {
  iconv_t cd = iconv_open("CP932", "UTF-8");
  if (cd == reinterpret_cast<iconv_t>(-1)) return utf8;
  std::string out;
  char* in = const_cast<char*>(utf8.data());
  size_t inLeft = utf8.size();
  char buffer[256];
  while (inLeft > 0) {
    char* dst = buffer;
    size_t dstLeft = sizeof buffer;
    const size_t r = iconv(cd, &in, &inLeft, &dst, &dstLeft);
    out.append(buffer, dst);
    if (r != static_cast<size_t>(-1) || errno == E2BIG) continue;
    // A character that does not convert, or a byte that is not UTF-8: one mark
    // for the lead byte and its continuation bytes.
    out += '?';
    ++in;
    --inLeft;
    while (inLeft > 0 && (static_cast<unsigned char>(*in) & 0xC0) == 0x80) {
      ++in;
      --inLeft;
    }
  }
  iconv_close(cd);
  return out;
}

}  // namespace platform
