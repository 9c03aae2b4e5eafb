// A save file written by hand: its header bytes as they stand, then the body
// deflated through a 4 KB window instead of the full one every save uses. A
// reader takes such a stream line by line in blocks, not whole: the way to
// reach the block reading with a sound file.
#pragma once
#include <zlib.h>

#include <string>
#include <vector>

inline std::string SmallWindowSave(const std::string& header, const std::string& body) {
  z_stream z{};
  if (deflateInit2(&z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 12, 8, Z_DEFAULT_STRATEGY) != Z_OK) return {};
  std::string out = header;
  std::vector<unsigned char> buffer(deflateBound(&z, static_cast<uLong>(body.size())));
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(body.data()));
  z.avail_in = static_cast<uInt>(body.size());
  z.next_out = buffer.data();
  z.avail_out = static_cast<uInt>(buffer.size());
  const int r = deflate(&z, Z_FINISH);
  deflateEnd(&z);
  if (r != Z_STREAM_END) return {};
  out.append(reinterpret_cast<const char*>(buffer.data()), buffer.size() - z.avail_out);
  return out;
}

// The same file as a save wrote it: header and body taken apart again.
inline std::string SmallWindowCopy(const std::vector<uint8_t>& file) {
  const std::string bytes(file.begin(), file.end());
  const size_t first = bytes.find('\0');
  if (first == std::string::npos) return {};
  const size_t second = bytes.find('\0', first + 1);
  if (second == std::string::npos || second + 5 > bytes.size()) return {};
  const size_t start = second + 5;
  std::string body(64u << 20, '\0');
  uLongf size = body.size();
  if (uncompress(reinterpret_cast<Bytef*>(body.data()), &size, reinterpret_cast<const Bytef*>(bytes.data() + start),
                 bytes.size() - start) != Z_OK)
    return {};
  body.resize(size);
  return SmallWindowSave(bytes.substr(0, start), body);
}
