/*
 * Runs the text through iconv piece by piece and puts a question mark for what it rejects; when no
 * converter can be opened, the text comes back unchanged.
 */
#include "platform/sdl/SjisText.h"

#include <iconv.h>

#include <cerrno>
#include <vector>

namespace platform {

std::string SjisToUtf8(const std::string& text) {
  iconv_t cd = iconv_open("UTF-8", "CP932");
  if (cd == reinterpret_cast<iconv_t>(-1)) return text;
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
      // A full buffer is no fault in the text: what fitted is already appended and in points past
      // it.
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

}  // namespace platform
