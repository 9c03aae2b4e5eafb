// Small table pictures of known pixels, served as the "sys" archive from
// memory: every cell, row and glyph has a colour of its own, so a test can
// tell which part of which picture landed where.
#pragma once
#include <png.h>

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "runtime/image/CImage.h"
#include "runtime/image/CPNG.h"
#include "tests/support/ByteSource.h"

namespace table_fixture {

// Blue, green, red, alpha packed as the images store them.
constexpr uint32_t Pixel(int r, int g, int b, int a = 255) {
  return uint32_t(b & 0xFF) | uint32_t(g & 0xFF) << 8 | uint32_t(r & 0xFF) << 16 | uint32_t(a & 0xFF) << 24;
}

using Painter = std::function<uint32_t(int x, int y)>;

inline void AppendPng(png_structp png, png_bytep data, png_size_t n) {
  auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + n);
}

// An 8-bit RGBA PNG of w x h pixels, written with libpng directly.
inline std::vector<uint8_t> EncodePng(int w, int h, const Painter& paint) {
  std::vector<uint8_t> out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return {};
  }
  png_set_write_fn(png, &out, AppendPng, nullptr);
  png_set_compression_level(png, 1);
  png_set_IHDR(png, info, png_uint_32(w), png_uint_32(h), 8, PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  std::vector<uint8_t> row(size_t(w) * 4);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const uint32_t p = paint(x, y);
      row[size_t(x) * 4 + 0] = uint8_t(p >> 16);
      row[size_t(x) * 4 + 1] = uint8_t(p >> 8);
      row[size_t(x) * 4 + 2] = uint8_t(p);
      row[size_t(x) * 4 + 3] = uint8_t(p >> 24);
    }
    png_write_row(png, row.data());
  }
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return out;
}

// The fixture's sizes.
constexpr int kCardW = 10, kCardH = 14;
constexpr int kSmallW = 5, kSmallH = 7;
constexpr int kRowW = 20, kRowH = 5;        // yaku names, player names
constexpr int kChaffW = 8, kChaffH = 4;     // 24 rows
constexpr int kMarkW = 6, kMarkH = 3;       // yaku marks
constexpr int kMonthW = 12, kMonthH = 4;    // month names
constexpr int kOyaW = 6, kOyaH = 6;
constexpr int kGuideW = 8, kGuideH = 4;
constexpr int kNpcMaskW = 100, kNpcMaskH = 50;
constexpr int kPlayerMaskW = 120, kPlayerMaskH = 40;
constexpr int kTefudaW = 200, kTefudaH = 30;
constexpr int kBafudaW = 100, kBafudaH = 21;
constexpr uint32_t kBackgroundColour = Pixel(40, 80, 40);
constexpr uint32_t kNpcMaskColour = Pixel(200, 0, 100);

// Pixel (x, y) of card cell (column, row) of "card.png"; the shadow cell is half transparent.
constexpr uint32_t CardPixel(int column, int row, int x, int y) {
  if (column == 12 && row == 3) return Pixel(0, 0, 0, 128);
  return Pixel(column * 19 + x, row * 60 + y, 100 + column + row * 13);
}
constexpr uint32_t SmallCardPixel(int column, int row, int x, int y) { return Pixel(column * 20 + x, row * 50 + y, 7); }
// One colour per row of a row strip; strip tells the pictures apart.
constexpr uint32_t RowColour(int strip, int row) { return Pixel(strip * 20 + 10, row * 10 + 1, 200); }
constexpr uint32_t GlyphColour(int size, int glyph) { return Pixel(glyph * 20 + 3, size, 50); }
constexpr uint32_t kSelectFrame = Pixel(255, 255, 255);
constexpr uint32_t kOyaColour = Pixel(255, 0, 0);
constexpr uint32_t kGuideColour = Pixel(0, 255, 0);

// Strip numbers for RowColour.
enum Strip { kYakuNames = 1, kNames, kChaff, kRed, kBlue, kMonth };

inline std::map<std::string, std::vector<uint8_t>> Pictures() {
  std::map<std::string, std::vector<uint8_t>> p;
  p["card.png"] = EncodePng(13 * kCardW, 4 * kCardH,
                            [](int x, int y) { return CardPixel(x / kCardW, y / kCardH, x % kCardW, y % kCardH); });
  p["cards.png"] = EncodePng(12 * kSmallW, 4 * kSmallH, [](int x, int y) {
    return SmallCardPixel(x / kSmallW, y / kSmallH, x % kSmallW, y % kSmallH);
  });
  p["cardSelect.png"] = EncodePng(kCardW, kCardH, [](int x, int y) {
    return x == 0 || y == 0 || x == kCardW - 1 || y == kCardH - 1 ? kSelectFrame : Pixel(0, 0, 0, 0);
  });
  p["oyaMark.png"] = EncodePng(kOyaW, kOyaH, [](int, int) { return kOyaColour; });
  p["guide.png"] = EncodePng(kGuideW, kGuideH, [](int, int) { return kGuideColour; });
  for (int size : {16, 24})
    p["kpNumbers" + std::to_string(size) + ".png"] =
        EncodePng(size, 12 * size, [size](int, int y) { return GlyphColour(size, y / size); });
  const auto rows = [](int strip, int w, int h, int n) {
    return EncodePng(w, h * n, [strip, h](int, int y) { return RowColour(strip, y / h); });
  };
  p["kpYakuNames.png"] = rows(kYakuNames, kRowW, kRowH, 12);
  p["kpNames.png"] = rows(kNames, kRowW, kRowH, 12);
  p["kasufudaCount.png"] = rows(kChaff, kChaffW, kChaffH, 24);
  p["yakuRed.png"] = rows(kRed, kMarkW, kMarkH, 12);
  p["yakuBlue.png"] = rows(kBlue, kMarkW, kMarkH, 12);
  p["month.png"] = rows(kMonth, kMonthW, kMonthH, 12);
  p["koikoiBG.png"] = EncodePng(800, 600, [](int, int) { return kBackgroundColour; });
  p["masknpc.png"] = EncodePng(kNpcMaskW, kNpcMaskH, [](int, int) { return kNpcMaskColour; });
  p["maskplayer.png"] = EncodePng(kPlayerMaskW, kPlayerMaskH, [](int, int) { return Pixel(0, 0, 255); });
  p["kk_tefuda.png"] = EncodePng(kTefudaW, kTefudaH, [](int, int) { return Pixel(1, 2, 3); });
  p["kk_bafuda.png"] = EncodePng(kBafudaW, kBafudaH, [](int, int) { return Pixel(3, 2, 1); });
  return p;
}

// The fixture's pictures encoded once for the whole program.
inline const std::map<std::string, std::vector<uint8_t>>& FixturePictures() {
  static const auto pictures = Pictures();
  return pictures;
}

// Serves the fixture (or any other entries) as archive 4 while alive.
class SysArchive {
 public:
  explicit SysArchive(std::map<std::string, std::vector<uint8_t>> entries = FixturePictures()) {
    source_.entries = std::move(entries);
    previous_ = archiveLookup;
    current_ = &source_;
    archiveLookup = [](int n) -> DataSource* { return n == 4 ? current_ : nullptr; };
  }
  ~SysArchive() {
    archiveLookup = previous_;
    current_ = nullptr;
  }
  SysArchive(const SysArchive&) = delete;
  SysArchive& operator=(const SysArchive&) = delete;
  ByteSource& Source() { return source_; }

 private:
  static inline ByteSource* current_ = nullptr;
  ByteSource source_;
  DataSource* (*previous_)(int) = nullptr;
};

}  // namespace table_fixture
