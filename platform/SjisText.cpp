/*
 * Converts text through iconv in two manners. ConvertText is all or nothing and leaves out as it
 * was on failure, while SjisToUtf8 goes on past bad bytes.
 */
#include "platform/SjisText.h"

#include <iconv.h>

#include <cerrno>
#include <vector>

namespace platform {

namespace {
const iconv_t kNoConversion = reinterpret_cast<iconv_t>(-1);
}

bool ConvertText(const std::string& text, const char* from, const char* to, std::string& out) {
  iconv_t cd = iconv_open(to, from);
  if (cd == kNoConversion) return false;
  // Four bytes for each input byte and 16 to spare; a result that needs more makes iconv fail, and
  // the conversion with it.
  std::vector<char> buffer(text.size() * 4 + 16);
  char* in = const_cast<char*>(text.data());
  size_t inLeft = text.size();
  char* dst = buffer.data();
  size_t dstLeft = buffer.size();
  bool ok = iconv(cd, &in, &inLeft, &dst, &dstLeft) != static_cast<size_t>(-1);
  // Without input, iconv writes what a stateful encoding needs to return to its initial state.
  ok = ok && iconv(cd, nullptr, nullptr, &dst, &dstLeft) != static_cast<size_t>(-1);
  iconv_close(cd);
  if (ok) out.assign(buffer.data(), dst);
  return ok;
}

std::string SjisToUtf8(const std::string& text) {
  iconv_t cd = iconv_open("UTF-8", "CP932");
  if (cd == kNoConversion) return text;
  std::string out;
  std::vector<char> buffer(text.size() * 4 + 16);
  char* in = const_cast<char*>(text.data());
  size_t inLeft = text.size();
  while (inLeft > 0) {
    char* dst = buffer.data();
    size_t dstLeft = buffer.size();
    const size_t r = iconv(cd, &in, &inLeft, &dst, &dstLeft);
    out.append(buffer.data(), dst);
    if (r == static_cast<size_t>(-1)) {
      // The buffer was only full: its contents are already in out, so the next round starts it
      // anew.
      if (errno == E2BIG) continue;
      // Invalid or cut-off sequence: mark it and go on with the next byte.
      out += '?';
      ++in;
      --inLeft;
    }
  }
  iconv_close(cd);
  return out;
}

bool Utf8ToSjis(const std::string& text, std::string& out) { return ConvertText(text, "UTF-8", "CP932", out); }

}  // namespace platform
