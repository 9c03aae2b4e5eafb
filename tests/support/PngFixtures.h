// Small PNG files of every colour type, written with libpng directly so that
// the reader is checked against an encoder it does not share code with.
#pragma once
#include <png.h>
#include <zlib.h>

#include <cstdint>
#include <cstring>
#include <vector>

struct PngLayout {
  int width = 3, height = 2, colourType = PNG_COLOR_TYPE_RGB, depth = 8;
  bool trns = false, interlace = false;
  // The row filters the writer may choose from (PNG_FILTER_*); 0: libpng's own choice.
  int filters = 0;
};

inline void AppendBytes(png_structp png, png_bytep data, png_size_t n) {
  auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + n);
}

// Sample (x, y, channel) of the fixtures: distinct, depth-limited values.
inline int FixtureSample(int x, int y, int c, int depth) {
  const int max = (1 << depth) - 1;
  return (x * 37 + y * 91 + c * 53 + 11) % (max + 1);
}

inline std::vector<uint8_t> MakePng(const PngLayout& s) {
  std::vector<uint8_t> out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return {};
  }
  png_set_write_fn(png, &out, AppendBytes, nullptr);
  if (s.filters != 0) png_set_filter(png, PNG_FILTER_TYPE_BASE, s.filters);
  png_set_IHDR(png, info, s.width, s.height, s.depth, s.colourType,
               s.interlace ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  if (s.colourType == PNG_COLOR_TYPE_PALETTE) {
    png_color palette[16];
    for (int i = 0; i < 16; ++i) palette[i] = png_color{png_byte(i * 16), png_byte(255 - i * 8), png_byte(i * 3)};
    png_set_PLTE(png, info, palette, 16);
    if (s.trns) {
      png_byte alphas[16];
      for (int i = 0; i < 16; ++i) alphas[i] = png_byte(i * 17);
      png_set_tRNS(png, info, alphas, 16, nullptr);
    }
  } else if (s.trns && s.colourType == PNG_COLOR_TYPE_GRAY) {
    png_color_16 key{};
    key.gray = 1;
    png_set_tRNS(png, info, nullptr, 0, &key);
  }
  png_write_info(png, info);
  const int channels = png_get_channels(png, info);
  const int passes = s.interlace ? png_set_interlace_handling(png) : 1;
  std::vector<std::vector<uint8_t>> rows(s.height);
  for (int y = 0; y < s.height; ++y) {
    auto& row = rows[y];
    row.assign(png_get_rowbytes(png, info), 0);
    for (int x = 0; x < s.width; ++x)
      for (int c = 0; c < channels; ++c) {
        const int depth = s.colourType == PNG_COLOR_TYPE_PALETTE ? 4 : s.depth;
        const int v = s.depth == 16 ? FixtureSample(x, y, c, 8) * 257 : FixtureSample(x, y, c, depth);
        if (s.depth == 16) {
          row[(x * channels + c) * 2] = uint8_t(v >> 8);
          row[(x * channels + c) * 2 + 1] = uint8_t(v);
        } else if (s.depth == 8) {
          row[x * channels + c] = uint8_t(v);
        } else {
          const int perByte = 8 / s.depth, bit = 8 - s.depth * (x % perByte + 1);
          row[x / perByte] |= uint8_t(v << bit);
        }
      }
  }
  for (int p = 0; p < passes; ++p)
    for (int y = 0; y < s.height; ++y) png_write_row(png, rows[y].data());
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return out;
}

// The zlib check sum that closes the last IDAT broken, the chunk's own sum
// mended: only a reader that checks the whole stream can tell. Empty without IDAT.
inline std::vector<uint8_t> WithWrongImageDataCheckSum(std::vector<uint8_t> png) {
  size_t at = 8, last = 0, lastLength = 0;
  while (at + 8 <= png.size()) {
    const size_t length = size_t(png[at]) << 24 | size_t(png[at + 1]) << 16 | size_t(png[at + 2]) << 8 | png[at + 3];
    if (std::memcmp(&png[at + 4], "IDAT", 4) == 0) last = at, lastLength = length;
    at += 12 + length;
  }
  if (last == 0 || last + 12 + lastLength > png.size()) return {};
  png[last + 8 + lastLength - 1] ^= 0x55;
  const uint32_t crc = crc32(crc32(0, nullptr, 0), png.data() + last + 4, uInt(lastLength + 4));
  for (int k = 0; k < 4; ++k) png[last + 8 + lastLength + size_t(k)] = uint8_t(crc >> (24 - 8 * k));
  return png;
}
