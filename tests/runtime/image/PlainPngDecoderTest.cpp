// The plain PNG decoder: the files it takes decode to the pixels the rules
// give, under every row filter; every other file, and every fault, is
// declined with the picture untouched, and the program's read of such bytes
// then ends as libpng's read of the same file does.
#include "runtime/image/PlainPngDecoder.h"

#include <gtest/gtest.h>
#include <unistd.h>
#include <zlib.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "runtime/image/CImage.h"
#include "runtime/image/CPNG.h"
#include "tests/support/PngFixtures.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

// 0xAARRGGBB of fixture pixel (x, y) as the picture must hold it.
uint32_t RulePixel(int x, int y, bool alphaKept) {
  // Without kept alpha the top byte is 255, which covers both an RGB file and an RGBA file read as
  // opaque.
  const uint32_t a = alphaKept ? uint32_t(FixtureSample(x, y, 3, 8)) : 0xFFu;
  return a << 24 | uint32_t(FixtureSample(x, y, 0, 8)) << 16 | uint32_t(FixtureSample(x, y, 1, 8)) << 8 |
         uint32_t(FixtureSample(x, y, 2, 8));
}

// Appends the most significant byte first, the order PNG uses for lengths, sizes and CRCs: 57
// becomes 00 00 00 39.
void Put32(Bytes& out, uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(uint8_t(v >> shift));
}

// Builds one whole chunk, 12 bytes longer than its data. The type must have at least four
// characters, since exactly four are copied.
Bytes ChunkOf(const char* type, const Bytes& data) {
  Bytes out;
  Put32(out, uint32_t(data.size()));
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), data.begin(), data.end());
  // The CRC covers the type and the data but not the length, so it starts 4 bytes in and runs over
  // data.size() + 4 bytes.
  const uint32_t crc = uint32_t(crc32(crc32(0, nullptr, 0), out.data() + 4, uInt(data.size() + 4)));
  Put32(out, crc);
  return out;
}

// A hand-made file, so that each part can be made wrong on its own.
struct Made {
  // The tests set these members with designated initializers, which must follow the order of
  // declaration, so moving a member breaks those calls.
  int width = 6, height = 3;
  // Make writes depth and interlace into the header only; the rows are laid out as 8-bit samples
  // from top to bottom whatever these say. Colour type 6 adds a fourth channel, and other values
  // give three.
  uint8_t colourType = 2, depth = 8, interlace = 0;
  // Put in front of each row, while the samples after it stay unfiltered. Only 0 therefore
  // describes the rows as they are.
  uint8_t filterByte = 0;
  // The base-2 logarithm of the deflate window: 9 is 512 bytes, 15 is 32 KiB.
  int windowBits = 15;
  // Added behind the finished zlib stream but inside the image data, so the chunk's CRC covers it
  // and stays right.
  Bytes afterZlib{};
  Bytes before{}, after{};  // whole chunks before the first IDAT, and before IEND
  bool splitIdat = false, endChunk = true;
};

// Assembles the file in three stages: raw rows with their filter bytes, the zlib stream over them,
// then the chunks. With the defaults the raw data is 3 rows of 1 + 6 * 3 bytes, 57 in all.
Bytes Make(const Made& m) {
  const int channels = m.colourType == 6 ? 4 : 3;
  Bytes raw;
  for (int y = 0; y < m.height; ++y) {
    raw.push_back(m.filterByte);
    for (int x = 0; x < m.width; ++x)
      for (int c = 0; c < channels; ++c) raw.push_back(uint8_t(FixtureSample(x, y, c, 8)));
  }
  // Zeroed members make zlib use its own allocator, and they have to be set before deflateInit2
  // reads them.
  z_stream z{};
  deflateInit2(&z, 9, Z_DEFLATED, m.windowBits, 8, Z_DEFAULT_STRATEGY);
  // The bound is asked for after deflateInit2 so that it fits the chosen window. With that much
  // room a single deflate call with Z_FINISH completes the stream.
  Bytes zlib(deflateBound(&z, uLong(raw.size())));
  z.next_in = raw.data();
  z.avail_in = uInt(raw.size());
  z.next_out = zlib.data();
  z.avail_out = uInt(zlib.size());
  deflate(&z, Z_FINISH);
  // Drops the unused tail of the bound, so that what follows sits directly behind the Adler-32.
  zlib.resize(z.total_out);
  deflateEnd(&z);
  zlib.insert(zlib.end(), m.afterZlib.begin(), m.afterZlib.end());

  Bytes ihdr;
  Put32(ihdr, uint32_t(m.width));
  Put32(ihdr, uint32_t(m.height));
  // The two zeros are the compression and filter methods; with the two sizes before them these
  // five bytes make the 13 bytes of IHDR.
  for (uint8_t b : {m.depth, m.colourType, uint8_t(0), uint8_t(0), m.interlace}) ihdr.push_back(b);
  Bytes out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  auto add = [&out](const Bytes& chunk) { out.insert(out.end(), chunk.begin(), chunk.end()); };
  add(ChunkOf("IHDR", ihdr));
  add(m.before);
  if (m.splitIdat) {
    // The cut falls inside the zlib stream, and an empty IDAT sits between the halves. A decoder
    // must carry its inflate state across chunks and must not take an empty one for the end.
    const size_t half = zlib.size() / 2;
    add(ChunkOf("IDAT", Bytes(zlib.begin(), zlib.begin() + long(half))));
    add(ChunkOf("IDAT", Bytes()));
    add(ChunkOf("IDAT", Bytes(zlib.begin() + long(half), zlib.end())));
  } else {
    add(ChunkOf("IDAT", zlib));
  }
  add(m.after);
  if (m.endChunk) add(ChunkOf("IEND", {}));
  return out;
}

::testing::AssertionResult HoldsTheRulePixels(const CImage& image, int width, int height, bool alphaKept) {
  // The shape is checked first, because reading pixels by the expected size is only valid once the
  // picture has that size.
  if (!image.IsValid() || image.BitsPerPixel() != 32 || image.Width() != width || image.Height() != height)
    return ::testing::AssertionFailure() << "the picture is " << image.Width() << "x" << image.Height() << " at "
                                         << image.BitsPerPixel() << " bits";
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      if (image.GetPixelRaw(x, y) != RulePixel(x, y, alphaKept))
        return ::testing::AssertionFailure() << std::hex << "pixel " << std::dec << x << "," << y << " is 0x"
                                             << std::hex << image.GetPixelRaw(x, y) << ", not 0x"
                                             << RulePixel(x, y, alphaKept);
  return ::testing::AssertionSuccess();
}

// Six filter settings, two colour types and both alpha choices give 24 decodes, each compared
// pixel by pixel with the fixture's rule.
TEST(PlainPng, EveryRowFilterDecodesToTheRulePixels) {
  struct Filter {
    const char* name;
    int flag;
  };
  const Filter filters[] = {{"none", PNG_FILTER_NONE}, {"sub", PNG_FILTER_SUB},     {"up", PNG_FILTER_UP},
                            {"average", PNG_FILTER_AVG}, {"paeth", PNG_FILTER_PAETH}, {"any", PNG_ALL_FILTERS}};
  for (const Filter& f : filters)
    for (int colour : {PNG_COLOR_TYPE_RGB, PNG_COLOR_TYPE_RGB_ALPHA})
      for (bool alphaWanted : {false, true}) {
        SCOPED_TRACE(std::string(f.name) + (colour == PNG_COLOR_TYPE_RGB ? " rgb" : " rgba") +
                     (alphaWanted ? " alpha wanted" : " opaque"));
        // 37 pixels a row: more than a handful, and not a round number.
        const Bytes png = MakePng({.width = 37, .height = 9, .colourType = colour, .depth = 8, .filters = f.flag});
        CImage image;
        ASSERT_EQ(plain_png::Decode(&image, png.data(), png.size(), alphaWanted, false), plain_png::Outcome::kDecoded);
        // Alpha comes from the file only when it is asked for and the file has it; an RGB file
        // read with alpha wanted must still give 255.
        EXPECT_TRUE(HoldsTheRulePixels(image, 37, 9, alphaWanted && colour == PNG_COLOR_TYPE_RGB_ALPHA));
      }
}

// A picture of noise saved as the program saves thumbnails: every filter in
// play, each predictor of the Paeth filter chosen somewhere.
TEST(PlainPng, ASavedNoisyPictureDecodesAsLibpngDecodesIt) {
  // The process id keeps test processes running side by side from writing to the same file.
  const fs::path file = fs::temp_directory_path() / ("quillmo_plainpng_" + std::to_string(::getpid()) + ".png");
  CImage noise(101, 75, 32);
  uint32_t x = 12345;
  for (int row = 0; row < 75; ++row)
    for (int col = 0; col < 101; ++col) {
      // A fixed seed and wrapping unsigned arithmetic give the same noise on every run, so a
      // failure can be repeated.
      x = x * 1103515245u + 12345u;
      // Smooth in places, rough in others.
      const int rough = (col / 20 + row / 15) % 2 ? int(x >> 24) : 0;
      // Blocks of 20 x 15 pixels alternate between a smooth ramp and noise: block (0, 0) has rough
      // 0, its neighbours have up to 255. Alpha is noise everywhere.
      noise.SetPixel(col, row, RGB((col * 2 + rough) & 0xFF, (row * 3 + (rough >> 1)) & 0xFF, (col ^ row) & 0xFF),
                     int((x >> 16) & 0xFF));
    }
  ASSERT_TRUE(noise.SavePNG(file.string()));
  std::ifstream in(file, std::ios::binary);
  const Bytes bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  for (bool alphaWanted : {false, true}) {
    SCOPED_TRACE(alphaWanted ? "alpha wanted" : "opaque");
    CImage plain, libpng;
    ASSERT_EQ(plain_png::Decode(&plain, bytes.data(), bytes.size(), alphaWanted, true), plain_png::Outcome::kDecoded);
    // The second reading of the same file, by way of LoadFile, is the reference for the plain
    // decoder's result.
    ASSERT_TRUE(libpng.LoadFile(file.string(), alphaWanted));
    ASSERT_EQ(plain.Width(), 101);
    ASSERT_EQ(plain.Height(), 75);
    for (int row = 0; row < 75; ++row)
      for (int col = 0; col < 101; ++col) {
        ASSERT_EQ(plain.GetPixelRaw(col, row), libpng.GetPixelRaw(col, row)) << col << "," << row;
        // The saved picture itself comes back, alpha and all where it is wanted.
        const uint32_t saved = noise.GetPixelRaw(col, row);
        // Read as opaque, only the top byte may differ from what was saved: 0x10203040 comes back
        // as 0xFF203040.
        ASSERT_EQ(plain.GetPixelRaw(col, row), alphaWanted ? saved : (saved | 0xFF000000u)) << col << "," << row;
      }
  }
  fs::remove(file);
}

TEST(PlainPng, AHandMadeFileInOneOrManyImageChunksDecodes) {
  for (bool split : {false, true}) {
    // A window of 512 bytes holds all 57 bytes of rows.
    const Bytes png = Make({.windowBits = 9, .splitIdat = split});
    CImage image;
    ASSERT_EQ(plain_png::Decode(&image, png.data(), png.size(), false, true), plain_png::Outcome::kDecoded) << split;
    EXPECT_TRUE(HoldsTheRulePixels(image, 6, 3, false)) << split;
  }
  // Ancillary chunks anywhere but tRNS are passed over, as libpng passes them.
  const Bytes text = ChunkOf("tEXt", Bytes{'k', 0, 'v'});
  // The same text chunk stands on both sides of the image data, so skipping is tried before the
  // first IDAT and after the last.
  const Bytes png = Make({.before = text, .after = text});
  CImage image;
  EXPECT_EQ(plain_png::Decode(&image, png.data(), png.size(), false, true), plain_png::Outcome::kDecoded);
}

TEST(PlainPng, AnythingElseIsDeclinedUntouchedAndEndsAsLibpngEndsIt) {
  Bytes badCrc = ChunkOf("tEXt", Bytes{'k', 0, 'v'});
  // One flipped bit in the last CRC byte; length, type and data stay right.
  badCrc.back() ^= 1;
  struct Case {
    const char* name;
    Bytes png;
    bool alphaWanted = false;
  };
  Bytes cutAtImageData = Make({});
  // Removes the 12 bytes of IEND, the 4 of the IDAT's CRC and the 4 of the Adler-32. The
  // compressed rows are all there, but the chunk's stated length runs past the end.
  cutAtImageData.resize(cutAtImageData.size() - 12 - 8);
  Bytes wrongImageCrc = Make({});
  // Behind this byte stand only the 12 bytes of IEND, so it is the last byte of the image chunk's
  // CRC.
  wrongImageCrc[wrongImageCrc.size() - 12 - 1] ^= 0x40;
  Bytes badLetter = Make({.before = ChunkOf("tE1t", Bytes{1})});
  // A text chunk followed by an empty IDAT. Placed after the real image data, it breaks the rule
  // that image chunks stand together, though each chunk is well formed.
  Bytes secondRun = ChunkOf("tEXt", Bytes{'k', 0, 'v'});
  for (uint8_t b : ChunkOf("IDAT", Bytes{})) secondRun.push_back(b);
  const std::vector<Case> cases = {
      {"interlaced", MakePng({.width = 9, .height = 9, .interlace = true})},
      {"palette", MakePng({.width = 7, .height = 2, .colourType = PNG_COLOR_TYPE_PALETTE})},
      {"grey", MakePng({.width = 6, .height = 2, .colourType = PNG_COLOR_TYPE_GRAY})},
      {"16 bits", MakePng({.width = 5, .height = 3, .depth = 16})},
      {"transparency before", Make({.before = ChunkOf("tRNS", Bytes{0, 1, 0, 2, 0, 3})})},
      {"transparency after", Make({.after = ChunkOf("tRNS", Bytes{0, 1, 0, 2, 0, 3})})},
      {"a suggested palette", Make({.before = ChunkOf("PLTE", Bytes{1, 2, 3})})},
      {"an unknown critical chunk", Make({.before = ChunkOf("CRIT", Bytes{1})})},
      {"a chunk type that is not letters", badLetter},
      {"an ancillary chunk with a wrong CRC", Make({.before = badCrc})},
      {"image data with a wrong CRC", wrongImageCrc},
      {"a wrong Adler-32", WithWrongImageDataCheckSum(Make({}))},
      {"bytes after the zlib stream", Make({.afterZlib = Bytes{0, 0, 0}})},
      // zlib holds a stream to the window its header names; 1,010 bytes of rows a row.
      {"a window smaller than the rows", Make({.width = 336, .height = 4, .windowBits = 9})},
      {"an unknown row filter", Make({.filterByte = 5})},
      {"no IEND", Make({.endChunk = false})},
      {"cut inside the image data", cutAtImageData},
      {"a second run of image data", Make({.after = secondRun})},
      {"a file without alpha read for its alpha", Make({}), true},
  };
  const fs::path file = fs::temp_directory_path() / ("quillmo_plainpng_" + std::to_string(::getpid()) + ".png");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_GT(c.png.size(), 8u);
    // A small picture with known content goes in, so that a declined decode which resized or wrote
    // to it would show.
    CImage image(2, 2, 32);
    image.SetPixel(0, 0, RGB(1, 2, 3), 4);
    EXPECT_EQ(plain_png::Decode(&image, c.png.data(), c.png.size(), c.alphaWanted, true),
              plain_png::Outcome::kDeclined);
    EXPECT_EQ(image.Width(), 2);
    // The raw value has alpha on top, then red, green and blue, so RGB(1, 2, 3) with alpha 4 reads
    // 0x04010203.
    EXPECT_EQ(image.GetPixelRaw(0, 0), 0x04010203u);
    // The program's read of the bytes ends as libpng's read of the file.
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(c.png.data()), long(c.png.size()));
    // The temporary stream above closes at the end of its statement, so the file is complete
    // before LoadFile opens it.
    CImage fromBytes, fromFile;
    const bool bytesRead = LoadPngFromFileBytes(&fromBytes, c.png.data(), c.png.size(), c.alphaWanted);
    // Only agreement is asked for, not success: an interlaced file is declined by the plain
    // decoder yet can still load, while a broken one has to fail on both routes.
    EXPECT_EQ(bytesRead, fromFile.LoadFile(file.string(), c.alphaWanted));
    if (bytesRead && fromFile.IsValid()) {
      ASSERT_EQ(fromBytes.Size(), fromFile.Size());
      EXPECT_EQ(std::memcmp(fromBytes.Bits(), fromFile.Bits(), fromFile.Size()), 0);
    }
  }
  fs::remove(file);
}

TEST(PlainPng, APictureOverTheInflateBoundIsLeftToLibpng) {
  // 256 KiB of rows and more: 200 x 328 x 4 bytes and a filter byte a row.
  const Bytes big = MakePng({.width = 200, .height = 328, .colourType = PNG_COLOR_TYPE_RGB_ALPHA});
  // One row decides it: 328 rows of 801 bytes are 262,728, above 262,144, while 327 rows are
  // 261,927, below it.
  const Bytes under = MakePng({.width = 200, .height = 327, .colourType = PNG_COLOR_TYPE_RGB_ALPHA});
  CImage image;
  EXPECT_EQ(plain_png::Decode(&image, big.data(), big.size(), true, false), plain_png::Outcome::kDeclined);
  EXPECT_EQ(plain_png::Decode(&image, under.data(), under.size(), true, false), plain_png::Outcome::kDecoded);
  // The picture still holds the 327 rows from the line above, so this also shows that a load
  // replaces a picture of another size.
  EXPECT_TRUE(LoadPngFromFileBytes(&image, big.data(), big.size(), true));
  EXPECT_TRUE(HoldsTheRulePixels(image, 200, 328, true));
}

}  // namespace
