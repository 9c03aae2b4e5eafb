/*
 * Reads and writes PNG pictures through CImage and its helper functions, and compares every result
 * with pixels computed from the fixture's rule or with a second reading. Most tests build a file
 * in memory, damage or reshape it, then feed it in as a stream, as a file or as bytes. A stream
 * source has to have its entry opened before each load. The archive lookup, the debug sink and the
 * file-size limit are state of the whole process, so a test that changes one puts it back or
 * clears it before it ends.
 */
#include <gtest/gtest.h>

#include <zlib.h>
#include <sys/resource.h>

#include <csignal>
#include <iterator>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/DebugOutput.h"
#include "runtime/image/CImage.h"
#include "runtime/image/CPNG.h"
#include "tests/support/ByteSource.h"
#include "tests/support/FifoInPlace.h"
#include "tests/support/PngFixtures.h"
#include "tests/support/TempDir.h"

namespace {

namespace fs = std::filesystem;

// Replaces whatever the file held. The temporary stream closes at the end of the statement, so the
// bytes can be read back as soon as this returns.
void WriteFile(const fs::path& path, const std::vector<uint8_t>& bytes) {
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

// What the reader must deliver for a fixture: 0 = refused, 8 or 32 bits.
struct Expect {
  int bpp;
  // Has no effect on an 8-bit result, which holds one grey byte a pixel and is compared through
  // ExpectedGrey.
  bool alphaFromFile;  // otherwise 255
};

// One fixture with its four expected outcomes: read as a stream or as a file, with alpha wanted or
// not. The file outcomes also serve for reading from bytes.
struct Case {
  const char* name;
  PngLayout layout;
  Expect streamWanted, streamNot, fileWanted, fileNot;
};

// Computes a 32-bit pixel from the layout alone, without the reader under test. The palette
// formulas have to agree with the palette the fixture writes.
uint32_t ExpectedPixel(const PngLayout& s, int x, int y, bool alphaFromFile) {
  int r, g, b, a = 255;
  if (s.colourType == PNG_COLOR_TYPE_PALETTE) {
    const int i = FixtureSample(x, y, 0, 4);
    // Index 5 gives red 80, green 215 and blue 15, and with transparency an alpha of 85.
    r = i * 16, g = 255 - i * 8, b = i * 3;
    if (s.trns) a = i * 17;
  } else {
    // The picture holds 8 bits a channel, so a 16-bit file is expected to give the 8-bit fixture
    // values.
    const int d = s.depth == 16 ? 8 : s.depth;
    r = FixtureSample(x, y, 0, d), g = FixtureSample(x, y, 1, d), b = FixtureSample(x, y, 2, d);
    if (alphaFromFile) a = FixtureSample(x, y, 3, d);
  }
  // Comes last so that it also overrides the alpha a transparent palette supplied.
  if (!alphaFromFile) a = 255;
  return uint32_t(a) << 24 | uint32_t(r) << 16 | uint32_t(g) << 8 | uint32_t(b);
}

// Stretches the sample over 0 to 255: at 2 bits the value 2 gives 2 * 255 / 3 = 170, at 4 bits 7
// gives 119, and at 8 bits the value stays as it is.
uint8_t ExpectedGrey(const PngLayout& s, int x, int y) {
  const int d = s.depth == 16 ? 8 : s.depth;
  return uint8_t(FixtureSample(x, y, 0, d) * 255 / ((1 << d) - 1));
}

// Compares one load with its expectation. A failed ASSERT here leaves only this helper, so the
// calling test goes on with its next load.
void CheckImage(const Case& c, const Expect& e, bool ok, const CImage& img, const char* how) {
  SCOPED_TRACE(std::string(c.name) + " " + how);
  // For an expected refusal only the return value counts; what the picture holds afterwards is not
  // looked at.
  if (e.bpp == 0) {
    EXPECT_FALSE(ok);
    return;
  }
  ASSERT_TRUE(ok);
  ASSERT_EQ(img.BitsPerPixel(), e.bpp);
  ASSERT_EQ(img.Width(), c.layout.width);
  ASSERT_EQ(img.Height(), c.layout.height);
  for (int y = 0; y < c.layout.height; ++y)
    for (int x = 0; x < c.layout.width; ++x) {
      // An 8-bit picture has one byte at the pixel's address, whereas GetPixelRaw is compared as a
      // whole 32-bit value.
      if (e.bpp == 8)
        ASSERT_EQ(*img.GetPixelAddress(x, y), ExpectedGrey(c.layout, x, y)) << x << "," << y;
      else
        ASSERT_EQ(img.GetPixelRaw(x, y), ExpectedPixel(c.layout, x, y, e.alphaFromFile)) << x << "," << y;
    }
}

// The table pins where the routes differ. With alpha wanted, a stream accepts an RGB file as
// opaque but a file or its bytes are refused, and a palette with transparency is refused there
// too. Grey with alpha loads only when alpha is not wanted, and grey with a transparent colour is
// refused everywhere.
TEST(PngReading, EveryColourTypeAndDepthThroughStreamsFilesAndFileBytes) {
  const Expect no{0, false}, grey{8, false}, opaque{32, false}, alpha{32, true};
  const std::vector<Case> cases = {
      {"rgb8", {5, 3, PNG_COLOR_TYPE_RGB, 8}, opaque, opaque, no, opaque},
      {"rgba8", {5, 3, PNG_COLOR_TYPE_RGB_ALPHA, 8}, alpha, opaque, alpha, opaque},
      {"rgb16", {5, 3, PNG_COLOR_TYPE_RGB, 16}, opaque, opaque, no, opaque},
      {"rgba16", {4, 2, PNG_COLOR_TYPE_RGB_ALPHA, 16}, alpha, opaque, alpha, opaque},
      {"rgb interlaced", {9, 9, PNG_COLOR_TYPE_RGB, 8, false, true}, opaque, opaque, no, opaque},
      {"rgba interlaced", {9, 9, PNG_COLOR_TYPE_RGB_ALPHA, 8, false, true}, alpha, opaque, alpha, opaque},
      {"palette interlaced", {9, 9, PNG_COLOR_TYPE_PALETTE, 8, true, true}, alpha, alpha, no, alpha},
      {"palette", {7, 2, PNG_COLOR_TYPE_PALETTE, 8}, opaque, opaque, no, opaque},
      {"palette4", {7, 2, PNG_COLOR_TYPE_PALETTE, 4}, opaque, opaque, no, opaque},
      {"palette trns", {7, 2, PNG_COLOR_TYPE_PALETTE, 8, true}, alpha, alpha, no, alpha},
      {"grey8", {6, 2, PNG_COLOR_TYPE_GRAY, 8}, grey, grey, no, grey},
      {"grey1", {11, 2, PNG_COLOR_TYPE_GRAY, 1}, grey, grey, no, grey},
      {"grey2", {7, 3, PNG_COLOR_TYPE_GRAY, 2}, grey, grey, no, grey},
      {"grey4", {5, 2, PNG_COLOR_TYPE_GRAY, 4}, grey, grey, no, grey},
      {"grey16", {5, 2, PNG_COLOR_TYPE_GRAY, 16}, grey, grey, no, grey},
      {"grey alpha", {5, 2, PNG_COLOR_TYPE_GRAY_ALPHA, 8}, no, grey, no, grey},
      {"grey trns", {5, 2, PNG_COLOR_TYPE_GRAY, 8, true}, no, no, no, no},
  };
  const TempDir scratch;
  const fs::path dir = scratch.Path();
  for (const Case& c : cases) {
    const std::vector<uint8_t> bytes = MakePng(c.layout);
    ASSERT_FALSE(bytes.empty()) << c.name;
    ByteSource source;
    source.entries["p.png"] = bytes;
    const fs::path file = dir / "p.png";
    WriteFile(file, bytes);
    for (bool wanted : {true, false}) {
      CImage fromStream, fromFile;
      // Opened anew for each pass, because the load before it has read through the entry.
      source.OpenEntry("p.png");
      const bool s = fromStream.LoadPNGStream(&source, wanted);
      CheckImage(c, wanted ? c.streamWanted : c.streamNot, s, fromStream, wanted ? "stream alpha" : "stream opaque");
      const bool f = fromFile.LoadFile(file.string(), wanted);
      CheckImage(c, wanted ? c.fileWanted : c.fileNot, f, fromFile, wanted ? "file alpha" : "file opaque");
      // A file read whole first decodes as the file does.
      CImage fromBytes;
      const bool b = LoadPngFromFileBytes(&fromBytes, bytes.data(), bytes.size(), wanted);
      CheckImage(c, wanted ? c.fileWanted : c.fileNot, b, fromBytes, wanted ? "bytes alpha" : "bytes opaque");
    }
  }
}

TEST(PngReading, FileBytesThatEndEarlyAreRefused) {
  const std::vector<uint8_t> bytes = MakePng({20, 10, PNG_COLOR_TYPE_RGB, 8});
  // Makes sure that each size below is a real cut and that the subtractions from bytes.size()
  // cannot wrap.
  ASSERT_GT(bytes.size(), 40u);
  CImage image;
  // The sizes end the file at telling places: nothing, inside the signature, right after it, after
  // the header (8 + 25 = 33), one byte before IEND begins, and one byte before the end of the
  // file.
  for (size_t size : {size_t(0), size_t(7), size_t(8), size_t(33), bytes.size() - 13, bytes.size() - 1})
    EXPECT_FALSE(LoadPngFromFileBytes(&image, bytes.data(), size, false)) << size << " bytes";
  EXPECT_FALSE(LoadPngFromFileBytes(&image, nullptr, 100, false));
  // The whole file loads into the same picture, so the refusals above come from the missing bytes
  // and leave the picture usable.
  EXPECT_TRUE(LoadPngFromFileBytes(&image, bytes.data(), bytes.size(), false));
}

TEST(PngReading, ArchiveEntriesMissingOrOutOfRangeGiveFullScreenImage) {
  ByteSource archive;
  archive.entries["ok.png"] = MakePng({4, 4, PNG_COLOR_TYPE_RGB_ALPHA, 8});
  DataSource* (*const previous)(int) = archiveLookup;
  // A lambda that converts to a plain function pointer cannot capture, so the archive is reached
  // through a static pointer.
  static ByteSource* current;
  current = &archive;
  archiveLookup = [](int n) -> DataSource* { return n == 4 ? current : nullptr; };
  CImage img;
  EXPECT_TRUE(img.Load(4, "ok.png", true));
  EXPECT_EQ(img.GetName(), "ok.png");
  EXPECT_EQ(img.Width(), 4);
  // Archive 4 exists but lacks the entry; for 10, -1 and 3 the lookup gives null. Both kinds of
  // failure must end the same way.
  for (int n : {4, 10, -1, 3}) {
    CImage missing;
    EXPECT_FALSE(missing.Load(n, n == 4 ? "gone.png" : "ok.png", true)) << n;
    // Load returns false and still leaves a picture of full size behind, so code that goes on to
    // use it finds 800 x 600 pixels of 32 bits.
    EXPECT_EQ(missing.Width(), 800);
    EXPECT_EQ(missing.Height(), 600);
    EXPECT_EQ(missing.BitsPerPixel(), 32);
    // The name is set on success only, so a fallback picture can be told from a loaded one.
    EXPECT_EQ(missing.GetName(), "");
  }
  // Without this the lookup would go on handing out a pointer to the local archive after the test
  // has ended.
  archiveLookup = previous;
}

TEST(PngReading, BadDataFailsCleanlyAndLogsTheLibraryError) {
  std::vector<std::string> lines;
  // The sink holds a reference to the local list of lines, so it must be removed before the test
  // returns.
  debug_output::SetSink([&](const std::string& line) { lines.push_back(line); });
  std::vector<uint8_t> good = MakePng({64, 64, PNG_COLOR_TYPE_RGB_ALPHA, 8});
  // IHDR claiming 16000 x 16000: over the byte cap, refused without allocation.
  std::vector<uint8_t> huge = MakePng({1, 1, PNG_COLOR_TYPE_RGB_ALPHA, 8});
  // Bytes 16 to 19 hold the width and 20 to 23 the height, most significant byte first; 0x3E80 is
  // 16000. At 4 bytes a pixel that would be 1,024,000,000 bytes.
  huge[16] = 0, huge[17] = 0, huge[18] = 0x3E, huge[19] = 0x80;
  huge[20] = 0, huge[21] = 0, huge[22] = 0x3E, huge[23] = 0x80;
  // The header's CRC is made right again over its type and 13 data bytes, 17 from offset 12, so
  // that the size is what gets the file refused and not the check sum.
  const uint32_t crc = crc32(crc32(0, nullptr, 0), huge.data() + 12, 17);
  huge[29] = uint8_t(crc >> 24), huge[30] = uint8_t(crc >> 16), huge[31] = uint8_t(crc >> 8), huge[32] = uint8_t(crc);
  // The checks below go by position in this list: 0 has no PNG signature, 1 ends inside it, 2 ends
  // just after the header, 3 loses its last 30 bytes, 4 is the oversized header. A new entry
  // belongs at the end.
  const std::vector<std::vector<uint8_t>> bad = {
      std::vector<uint8_t>{'n', 'o', 't', ' ', 'a', ' ', 'p', 'n', 'g', ' ', 'a', 't', ' ', 'a', 'l', 'l'},
      std::vector<uint8_t>(good.begin(), good.begin() + 5),
      std::vector<uint8_t>(good.begin(), good.begin() + 40),
      std::vector<uint8_t>(good.begin(), good.end() - 30),
      huge,
  };
  for (size_t i = 0; i < bad.size(); ++i) {
    ByteSource source;
    source.entries["x"] = bad[i];
    source.OpenEntry("x");
    CImage img(2, 2, 32);
    img.SetPixel(0, 0, RGB(1, 2, 3), 4);
    lines.clear();
    EXPECT_FALSE(img.LoadPNGStream(&source, true)) << i;
    if (i == 0 || i == 4) {
      // Nothing was decoded: the image is as it was.
      EXPECT_EQ(img.Width(), 2);
      // GetPixel puts red in the lowest byte, as COLORREF does, so RGB(1, 2, 3) with alpha 4 reads
      // 0x04030201 here and not the 0x04010203 of GetPixelRaw.
      EXPECT_EQ(img.GetPixel(0, 0), 0x04030201u);
    }
    if (i == 0) {
      ASSERT_FALSE(lines.empty());
      // Only the fixed prefix is compared, since the text after it is libpng's own.
      EXPECT_EQ(lines[0].rfind("CPNG::error_func() : libpng error: ", 0), 0u) << lines[0];
    }
    if (i == 3) {
      // The load returns false although the picture already has the file's size, so callers must
      // go by the return value and not by whether a picture is there.
      EXPECT_EQ(img.Width(), 64);  // rows decoded so far are kept
    }
  }
  // Drops the sink before the list it refers to goes out of scope.
  debug_output::SetSink({});
}

// Checks the saved file twice: with libpng directly for the stored format, then through CImage for
// the pixels.
TEST(PngWriting, ThumbnailRoundTripAndMissingFolder) {
  const TempDir scratch;
  const fs::path dir = scratch.Path();
  CImage thumb(100, 75, 32);
  for (int y = 0; y < 75; ++y)
    for (int x = 0; x < 100; ++x) thumb.SetPixel(x, y, RGB(x, y, x ^ y), (x * y) & 0xFF);
  const fs::path file = dir / "embr0001.png";
  ASSERT_TRUE(thumb.SavePNG(file.string()));
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);  // no temporary left
  // The file is an RGBA PNG of 8 bits whose first sample is the red byte.
  FILE* f = std::fopen(file.c_str(), "rb");
  // Read with bare libpng, since a loaded CImage no longer tells which colour type and depth the
  // file had.
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  png_init_io(png, f);
  png_read_info(png, info);
  EXPECT_EQ(png_get_color_type(png, info), PNG_COLOR_TYPE_RGB_ALPHA);
  EXPECT_EQ(png_get_bit_depth(png, info), 8);
  EXPECT_EQ(png_get_image_width(png, info), 100u);
  std::vector<uint8_t> row(png_get_rowbytes(png, info));
  png_read_row(png, row.data(), nullptr);
  EXPECT_EQ(row[4 * 7], 7);  // red of pixel (7, 0)
  png_destroy_read_struct(&png, &info, nullptr);
  std::fclose(f);
  CImage back;
  // Alpha is asked for, so the byte comparison below covers the alpha channel as well as the
  // colours.
  ASSERT_TRUE(back.LoadFile(file.string(), true));
  ASSERT_EQ(back.Size(), thumb.Size());
  EXPECT_EQ(std::memcmp(back.Bits(), thumb.Bits(), thumb.Size()), 0);
  EXPECT_FALSE(thumb.SavePNG((dir / "no" / "such" / "x.png").string()));
  // A default-made picture has no pixels, and saving it must fail rather than write an empty file.
  CImage invalid;
  EXPECT_FALSE(invalid.SavePNG((dir / "y.png").string()));
}

TEST(PngWriting, FailedWriteIsReportedAndKeepsTheOldFile) {
  CImage big(512, 512, 32);
  // The wrapping multiplication scatters the bytes so that they hardly compress. The 1,048,576
  // bytes of pixels therefore need far more than the 4096 the limit below allows.
  for (uint32_t i = 0; i < big.Size(); ++i) big.Bits()[i] = uint8_t((i * 2654435761u) >> 24);
  const TempDir scratch;
  const fs::path dir = scratch.Path();
  const fs::path file = dir / "thumb.png";
  // Three bytes stand in for an earlier save; their count tells afterwards whether the old file
  // survived.
  WriteFile(file, {1, 2, 3});
  // A file-size limit makes the writes fail part way, as a full disk would.
  std::signal(SIGXFSZ, SIG_IGN);
  rlimit old{};
  getrlimit(RLIMIT_FSIZE, &old);
  rlimit small = old;
  // Only the soft limit goes down. A process without privileges can raise it again up to the hard
  // limit, but could not undo a lowered hard limit.
  small.rlim_cur = 4096;
  setrlimit(RLIMIT_FSIZE, &small);
  const bool saved = big.SavePNG(file.string());
  // Put back before the first check, so that any output the test framework writes to a file does
  // not run into the limit.
  setrlimit(RLIMIT_FSIZE, &old);
  EXPECT_FALSE(saved);
  EXPECT_EQ(fs::file_size(file), 3u);
  // The old file is the only entry, so the failed save left no half-written file beside it.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
}

}  // namespace

namespace {

// A chunk as the file holds it: length, type, data, CRC.
std::vector<uint8_t> Chunk(const char* type, const std::vector<uint8_t>& data) {
  std::vector<uint8_t> c;
  const uint32_t n = static_cast<uint32_t>(data.size());
  for (int shift : {24, 16, 8, 0}) c.push_back(uint8_t(n >> shift));
  c.insert(c.end(), type, type + 4);
  c.insert(c.end(), data.begin(), data.end());
  // The CRC runs on from the type into the data, which gives the same sum as one pass over both;
  // the length is left out of it.
  uint32_t crc = crc32(0, reinterpret_cast<const Bytef*>(type), 4);
  crc = crc32(crc, data.data(), static_cast<uInt>(data.size()));
  for (int shift : {24, 16, 8, 0}) c.push_back(uint8_t(crc >> shift));
  return c;
}

std::vector<uint8_t> Bytes(const std::string& text) { return std::vector<uint8_t>(text.begin(), text.end()); }

// Compresses n equal bytes, the input that shrinks most. The size passed to compress2 is first the
// room available and afterwards the bytes written, hence the second resize.
std::vector<uint8_t> Deflated(size_t n) {
  const std::vector<uint8_t> plain(n, 'a');
  uLongf size = compressBound(plain.size());
  std::vector<uint8_t> out(size);
  compress2(out.data(), &size, plain.data(), plain.size(), 9);
  out.resize(size);
  return out;
}

}  // namespace

// Puts each chunk between the header and the image data of a good file. The load must succeed,
// stay under the memory bound and give the same pixels as the file without the chunk.
TEST(PngReading, AncillaryChunksThePlayerDoesNotUseTakeNoMemory) {
  constexpr size_t kBound = 1u << 20;  // what the decoder may hold besides the picture
  // Inflating even one copy would take seven times the bound, so a decoder that unpacks the chunk
  // cannot pass.
  const std::vector<uint8_t> bomb = Deflated(7u << 20);  // a few KB that inflate to 7 MB
  // The explicit lengths keep the zero bytes, at which a string made from the bare literal would
  // stop. Each prefix is a one-letter keyword followed by the fields the chunk type needs before
  // its compressed part; the 1 in the second marks the text as compressed.
  std::vector<uint8_t> ztxt = Bytes(std::string("k\0\0", 3)), itxt = Bytes(std::string("k\0\1\0\0\0", 6));
  ztxt.insert(ztxt.end(), bomb.begin(), bomb.end());
  itxt.insert(itxt.end(), bomb.begin(), bomb.end());
  std::vector<uint8_t> iccp = Bytes(std::string("p\0\0", 3));
  iccp.insert(iccp.end(), bomb.begin(), bomb.end());
  const std::vector<uint8_t> text = Bytes("k\0" + std::string(3u << 20, 't'));
  std::vector<uint8_t> splt = Bytes(std::string("s\0\x08", 3));
  // With 8-bit samples a suggested palette entry takes 6 bytes, so the size is kept to a multiple
  // of 6: 524,288 entries, 3,145,728 bytes.
  splt.resize(splt.size() + (3u << 20) / 6 * 6, 7);
  const std::vector<uint8_t> exif = Bytes("MM" + std::string(3u << 20, 'e'));
  struct Case {
    const char* name;
    std::vector<uint8_t> chunk;
    // Repeats catch memory that grows with the number of chunks: 20 copies of the 7 MB text would
    // come to 140 MB when inflated.
    int copies;
  } cases[] = {
      {"compressed text", Chunk("zTXt", ztxt), 20}, {"international text", Chunk("iTXt", itxt), 20},
      {"colour profile", Chunk("iCCP", iccp), 1},    {"text", Chunk("tEXt", text), 4},
      {"palette suggestion", Chunk("sPLT", splt), 4}, {"exif", Chunk("eXIf", exif), 1},
      {"calibration", Chunk("cHRM", std::vector<uint8_t>(32, 1)), 1},
      {"scale", Chunk("sCAL", Bytes(std::string("\x01" "1\0" "1", 4))), 1},
  };
  const std::vector<uint8_t> plain = MakePng({64, 48, PNG_COLOR_TYPE_RGB_ALPHA, 8});
  ByteSource reference;
  reference.entries["p"] = plain;
  reference.OpenEntry("p");
  CImage expected;
  ASSERT_TRUE(expected.LoadPNGStream(&reference, true));
  for (const Case& c : cases) {
    // The header must stay first, and the colour profile has to come before the image data, so all
    // extra chunks go in at offset 33.
    std::vector<uint8_t> file(plain.begin(), plain.begin() + 33);  // signature and header
    for (int i = 0; i < c.copies; ++i) file.insert(file.end(), c.chunk.begin(), c.chunk.end());
    file.insert(file.end(), plain.begin() + 33, plain.end());
    ByteSource source;
    source.entries["x"] = file;
    source.OpenEntry("x");
    CImage img;
    EXPECT_TRUE(img.LoadPNGStream(&source, true)) << c.name;
    EXPECT_LT(PngDecoderPeakBytes(), kBound) << c.name;
    ASSERT_EQ(img.Size(), expected.Size()) << c.name;
    // Equal pixels show that the decoder passed over exactly the extra chunk and found the image
    // data behind it.
    EXPECT_EQ(std::memcmp(img.Bits(), expected.Bits(), img.Size()), 0) << c.name;
  }
}

TEST(PngReading, DecoderMemoryStaysBoundedForWideAndInterlacedPictures) {
  // The widest picture the reader takes, at the deepest pixels, loads within the budget.
  for (int width : {4000, int(CImage::kMaxSide)}) {
    for (bool interlace : {false, true}) {
      // Four channels of 16 bits take 8 bytes a pixel, so a row 4000 wide is 32,000 bytes. Three
      // rows are enough, as the width sets the size of a row buffer.
      PngLayout layout{width, 3, PNG_COLOR_TYPE_RGB_ALPHA, 16};
      layout.interlace = interlace;
      ByteSource source;
      source.entries["x"] = MakePng(layout);
      source.OpenEntry("x");
      CImage img;
      ASSERT_TRUE(img.LoadPNGStream(&source, true)) << width << " " << interlace;
      // The same bound for both widths, with and without interlacing, so a decoder that holds the
      // whole file's worth of wide rows has little room to grow.
      EXPECT_LT(PngDecoderPeakBytes(), 1u << 20) << width << " " << interlace;
    }
  }
}


// Sources as archives give them: some deliver a read in pieces, some all or
// nothing, some state a size beyond what they hold.
class ShapedSource : public ByteSource {
 public:
  uint32_t piece = 0;      // most bytes one Read delivers (0: any)
  // A read that asks for more than is left gives 0 bytes and moves nothing, where a plain source
  // would give the remainder.
  bool allOrNothing = false;
  uint32_t sizeExtra = 0;  // added to the stated size
  bool sizeUnderstated = false;  // stated as the signature and a little more

  int32_t Read(void* buffer, uint32_t count) override {
    // The base class is asked by name for the true size; the overridden Size would bring in the
    // misstated one. Position grows only by bytes delivered, so the difference does not wrap.
    const uint32_t left = ByteSource::Size() - position;
    // With 10 bytes left, a request for 16 gives 0 while one for 10 gives all of them. A reader
    // that asks in large blocks has to ask again for less to reach the end.
    if (allOrNothing && count > left) return 0;
    if (piece > 0) count = std::min(count, piece);
    const int32_t got = ByteSource::Read(buffer, count);
    // Neither an error nor an empty read moves the position, so the count of what is left stays
    // right.
    if (got > 0) position += uint32_t(got);
    return got;
  }
  bool OpenEntry(const char* name) override {
    // The base class starts the entry over, and the count kept here has to start over with it.
    position = 0;
    return ByteSource::OpenEntry(name);
  }
  // Twelve bytes are the signature and 4 more, so a reader that trusts this size would stop inside
  // the header chunk.
  uint32_t Size() override { return sizeUnderstated ? 12 : ByteSource::Size() + sizeExtra; }
  uint32_t position = 0;
};

// Runs a tiny file and one of several blocks through each shape, whole and then cut short. Neither
// short reads nor a wrong stated size may change the picture or the verdict.
TEST(PngReading, EverySourceShapeGivesTheSamePicture) {
  struct Shape {
    const char* name;
    uint32_t piece;
    bool allOrNothing;
    uint32_t sizeExtra;
    bool sizeUnderstated = false;
  };
  const Shape shapes[] = {
      {"plain", 0, false, 0},          {"pieces of 9", 9, false, 0},        {"pieces of 5000", 5000, false, 0},
      {"all or nothing", 0, true, 0},  {"all or nothing, size overstated", 0, true, 100},
      {"size overstated", 0, false, 100000},
      {"size understated", 0, false, 0, true},
  };
  // Noise does not compress: the file is several input blocks long.
  CImage noise(300, 200, 32);
  uint32_t seed = 12345;
  for (int y = 0; y < noise.Height(); ++y)
    for (int x = 0; x < noise.Width(); ++x) {
      seed = seed * 1103515245u + 12345u;
      // The shift binds before the mask, so the colour is the upper 24 bits of the seed and the
      // alpha the top 8.
      noise.SetPixel(x, y, seed >> 8 & 0xFFFFFF, int(seed >> 24));
    }
  const TempDir scratch;
  const fs::path dir = scratch.Path();
  ASSERT_TRUE(noise.SavePNG((dir / "noise.png").string()));
  std::ifstream in(dir / "noise.png", std::ios::binary);
  const std::vector<uint8_t> noisy{std::istreambuf_iterator<char>(in), {}};
  // More than 196,608 bytes, so a reader working in 64 KiB blocks has to refill several times.
  ASSERT_GT(noisy.size(), 3u * (64u << 10));
  const std::vector<uint8_t> small = MakePng({5, 3, PNG_COLOR_TYPE_RGB_ALPHA, 8});
  // Only the name and the layout are used; the four outcomes stay empty because CheckImage gets
  // its expectation as a separate argument.
  const Case smallCase{"small", {5, 3, PNG_COLOR_TYPE_RGB_ALPHA, 8}, {}, {}, {}, {}};
  for (const Shape& shape : shapes) {
    for (const std::vector<uint8_t>* bytes : {&small, &noisy}) {
      SCOPED_TRACE(std::string(shape.name) + (bytes == &small ? " small" : " noise"));
      ShapedSource source;
      source.piece = shape.piece;
      source.allOrNothing = shape.allOrNothing;
      source.sizeExtra = shape.sizeExtra;
      source.sizeUnderstated = shape.sizeUnderstated;
      source.entries["p.png"] = *bytes;
      source.OpenEntry("p.png");
      CImage image;
      const bool ok = image.LoadPNGStream(&source, true);
      if (bytes == &small) {
        CheckImage(smallCase, Expect{32, true}, ok, image, "");
      } else {
        ASSERT_TRUE(ok);
        ASSERT_EQ(image.Width(), noise.Width());
        ASSERT_EQ(image.Height(), noise.Height());
        ASSERT_EQ(std::memcmp(image.Bits(), noise.Bits(), noise.Size()), 0);
      }
      // Cut short, every shape fails the same way.
      source.entries["p.png"].resize(bytes->size() - 20);
      // The 20 bytes taken off are the 12 of IEND and the last 8 of the chunk before it. Opening
      // again also sets the position back to 0, without which the count of bytes left would be
      // wrong.
      source.OpenEntry("p.png");
      EXPECT_FALSE(image.LoadPNGStream(&source, true));
    }
  }
}

TEST(PngReading, WrongImageDataCheckSumIsRefusedUnderGoodChunkSums) {
  for (const PngLayout& layout : {PngLayout{5, 3, PNG_COLOR_TYPE_RGB_ALPHA, 8}, PngLayout{100, 75, PNG_COLOR_TYPE_RGB, 8}}) {
    std::vector<uint8_t> png = MakePng(layout);
    // The zlib check sum closes the last IDAT; the chunk's own sum is mended.
    size_t at = 8, last = 0, lastLength = 0;
    // Walks from chunk to chunk, each 12 bytes longer than its data, starting behind the 8-byte
    // signature. The condition keeps the length and the type inside the buffer.
    while (at + 8 <= png.size()) {
      const size_t length = size_t(png[at]) << 24 | size_t(png[at + 1]) << 16 | size_t(png[at + 2]) << 8 | png[at + 3];
      // Overwritten at each IDAT, so the last one remains, which is where the zlib stream ends.
      if (std::memcmp(&png[at + 4], "IDAT", 4) == 0) last = at, lastLength = length;
      at += 12 + length;
    }
    // Zero means that no IDAT was found, and the offsets below would then point into the
    // signature.
    ASSERT_GT(last, 0u);
    // The data starts 8 bytes into the chunk, so this is its last byte, the low byte of the
    // Adler-32.
    png[last + 8 + lastLength - 1] ^= 0x55;
    const uint32_t crc = crc32(crc32(0, nullptr, 0), png.data() + last + 4, uInt(lastLength + 4));
    // The CRC is stored right behind the data, most significant byte first. Left as it was, it
    // would get the file refused before the zlib check sum mattered.
    for (int k = 0; k < 4; ++k) png[last + 8 + lastLength + size_t(k)] = uint8_t(crc >> (24 - 8 * k));
    ByteSource source;
    source.entries["x"] = png;
    for (bool alphaWanted : {true, false}) {
      source.OpenEntry("x");
      CImage image;
      EXPECT_FALSE(image.LoadPNGStream(&source, alphaWanted)) << layout.width << " " << alphaWanted;
    }
  }
}

// Loads each file the ordinary way, decodes it straight into a rectangle of a larger page, and
// compares. The outcome is one of three: drawn just as a load would give it, page untouched, or
// the rectangle spoiled by data that failed part way.
TEST(PngReading, DecodingIntoAPartPutsWhatALoadAndACopyWouldOrLeavesItToThem) {
  struct IntoCase {
    const char* name;
    PngLayout layout;
    int cut;  // bytes cut from the end; -1 breaks the image data's check sum
    PngInto result;
  };
  const std::vector<IntoCase> cases = {
      {"rgb8", {6, 4, PNG_COLOR_TYPE_RGB, 8}, 0, PngInto::kDrawn},
      {"rgba8, alpha dropped", {6, 4, PNG_COLOR_TYPE_RGB_ALPHA, 8}, 0, PngInto::kDrawn},
      {"rgb16", {6, 4, PNG_COLOR_TYPE_RGB, 16}, 0, PngInto::kDrawn},
      {"palette with transparency", {6, 4, PNG_COLOR_TYPE_PALETTE, 8, true}, 0, PngInto::kDrawn},
      {"wider", {7, 4, PNG_COLOR_TYPE_RGB, 8}, 0, PngInto::kUntouched},
      {"shorter", {6, 3, PNG_COLOR_TYPE_RGB, 8}, 0, PngInto::kUntouched},
      {"interlaced", {6, 4, PNG_COLOR_TYPE_RGB, 8, false, true}, 0, PngInto::kUntouched},
      {"grey", {6, 4, PNG_COLOR_TYPE_GRAY, 8}, 0, PngInto::kUntouched},
      {"header only", {6, 4, PNG_COLOR_TYPE_RGB, 8}, 1000, PngInto::kUntouched},
      {"image data cut", {60, 40, PNG_COLOR_TYPE_RGB, 8}, 300, PngInto::kSpoiled},
      {"image data check sum", {60, 40, PNG_COLOR_TYPE_RGB, 8}, -1, PngInto::kSpoiled},
  };
  const TempDir scratch;
  const fs::path file = scratch.File("into.png");
  // The alpha byte 0x5A is neither 0 nor 255, so a write that sets only the alpha of a pixel would
  // show as well.
  constexpr uint32_t kOld = 0x5A123456u;
  for (const IntoCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<uint8_t> bytes = MakePng(c.layout);
    ASSERT_FALSE(bytes.empty());
    if (c.cut < 0) bytes = WithWrongImageDataCheckSum(bytes);
    // Leaves at least the 33 bytes of signature and header. A cut of 1000 is more than the 6 x 4
    // file has, so only the header remains, while the 60 x 40 file loses just its last 300 bytes.
    if (c.cut > 0) bytes.resize(bytes.size() > size_t(c.cut) + 33 ? bytes.size() - c.cut : 33);
    WriteFile(file, bytes);
    // The part is meant to be 6 x 4 for the small files, so a width of 7 becomes 6 here and a
    // height of 3 becomes 4 below. Those two files then do not fit their part; the others match
    // theirs exactly.
    const int w = c.layout.width > 6 && c.layout.width < 10 ? 6 : c.layout.width;
    const int h = c.layout.height == 3 ? 4 : c.layout.height;
    const RECT part{3, 2, 3 + w, 2 + h};
    // The part starts at (3, 2) and leaves 2 columns on the right and 2 rows below, so writing
    // past any of its edges lands on page pixels that are checked.
    CImage page(w + 5, h + 4, 32);
    for (int y = 0; y < page.Height(); ++y)
      for (int x = 0; x < page.Width(); ++x) *reinterpret_cast<uint32_t*>(page.GetPixelAddress(x, y)) = kOld;
    CImage loaded;
    const bool loads = loaded.LoadFile(file.string(), false);
    EXPECT_EQ(LoadPngFileInto(&page, part, file.string()), c.result);
    for (int y = 0; y < page.Height(); ++y)
      for (int x = 0; x < page.Width(); ++x) {
        // Right and bottom are exclusive, as in a Windows RECT: a part of 6 x 4 covers columns 3
        // to 8 and rows 2 to 5.
        const bool inside = x >= part.left && x < part.right && y >= part.top && y < part.bottom;
        if (c.result == PngInto::kDrawn && inside) {
          ASSERT_TRUE(loads);
          ASSERT_EQ(page.GetPixelRaw(x, y), loaded.GetPixelRaw(x - part.left, y - part.top)) << x << "," << y;
        } else if (c.result == PngInto::kUntouched || !inside) {
          // Pixels outside the part must keep their old value whatever the outcome. Inside a
          // spoiled part nothing is compared, since how far the decoder got is not promised.
          ASSERT_EQ(page.GetPixelRaw(x, y), kOld) << x << "," << y;
        }
      }
    // A spoiled part was a picture that the loader refuses too.
    if (c.result == PngInto::kSpoiled) {
      EXPECT_FALSE(loads);
    }
  }
  // A missing file, a part beyond the page and a page of another depth are left alone.
  CImage page(8, 8, 32), grey(8, 8, 8);
  const std::vector<uint8_t> fits = MakePng({4, 4, PNG_COLOR_TYPE_RGB, 8});
  WriteFile(file, fits);
  EXPECT_EQ(LoadPngFileInto(&page, RECT{0, 0, 4, 4}, (file.string() + ".none")), PngInto::kUntouched);
  // The right and bottom edges at 10 lie beyond the 8 x 8 page although the size matches the
  // picture; the next line does the same with a left edge of -1.
  EXPECT_EQ(LoadPngFileInto(&page, RECT{6, 6, 10, 10}, file.string()), PngInto::kUntouched);
  EXPECT_EQ(LoadPngFileInto(&page, RECT{-1, 0, 3, 4}, file.string()), PngInto::kUntouched);
  EXPECT_EQ(LoadPngFileInto(&grey, RECT{0, 0, 4, 4}, file.string()), PngInto::kUntouched);
  EXPECT_EQ(LoadPngFileInto(nullptr, RECT{0, 0, 4, 4}, file.string()), PngInto::kUntouched);
  // A part ending exactly at the page's edge is allowed. It also shows that the file itself is
  // good, so the refusals above came from the arguments.
  EXPECT_EQ(LoadPngFileInto(&page, RECT{4, 4, 8, 8}, file.string()), PngInto::kDrawn);
}

// A save's thumbnail that is a named pipe is refused at once, on both paths.
TEST(PngReading, APipeInThePlaceOfAPictureIsRefusedAtOnce) {
  const TempDir scratch;
  FifoInPlace pipe(scratch.File("embr0001.png"));
  // Without the pipe both loads would fail on a missing file, and the test would pass without
  // trying anything.
  ASSERT_TRUE(pipe.Made());
  CImage thumbnail;
  // Opening a pipe for reading normally waits until someone opens it for writing, so a reader that
  // did so here could hang instead of returning false.
  EXPECT_FALSE(thumbnail.LoadFile(pipe.Path(), false));
  CImage page(8, 8, 32);
  // The direct route into a page must refuse the pipe too, and report the page as untouched.
  EXPECT_EQ(LoadPngFileInto(&page, RECT{0, 0, 4, 4}, pipe.Path()), PngInto::kUntouched);
  EXPECT_EQ(pipe.ReadersLetThrough(), 0);
}
