// Reading animation files: the layers handed over, and where a damaged or
// hostile file stops the reading.
#include "story/stage/AnimationFile.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/story/stage/StageFixtures.h"
#include "tests/support/ByteSource.h"

namespace {

using stage_test::AniBuilder;
using stage_test::Paint;

// The two fields are independent: layers handed over before a failure stay here although ok is
// false.
struct Result {
  bool ok = false;
  std::vector<AnimationLayer> layers;
};

// Serves the bytes from memory as entry a.ani, which is opened before the reader gets the source.
// The callback collects each layer as it arrives, so a test can count how far the reading came.
Result ReadBytes(const std::vector<uint8_t>& bytes) {
  ByteSource source;
  source.entries["a.ani"] = bytes;
  source.OpenEntry("a.ani");
  Result r;
  r.ok = animation_file::Read(source, "a.ani", [&](AnimationLayer&& l) { r.layers.push_back(std::move(l)); });
  return r;
}

TEST(AnimationFile, NameReplacesOnlyTheTextAfterTheLastDotOrAppendsTheExtension) {
  EXPECT_EQ(animation_file::NameFor("st01.png"), "st01.ani");
  EXPECT_EQ(animation_file::NameFor("a.b.png"), "a.b.ani");
  EXPECT_EQ(animation_file::NameFor("face"), "face.ani");
}

TEST(AnimationFile, LayersArriveWithTheirNamesOffsetsAndPixels) {
  CImage eye, mouth;
  // The two pictures differ in size and content, so a reader that lost its place after the first
  // layer would fail on the second.
  Paint(eye, 6, 4, 1, -1);
  Paint(mouth, 3, 2, 2, -1);
  const auto file = AniBuilder(2).Layer("yu 開き目 3", eye, 120, 80).Layer("yu 閉じ口", mouth, 7, 9).bytes;
  const Result r = ReadBytes(file);
  ASSERT_TRUE(r.ok);
  ASSERT_EQ(r.layers.size(), 2u);
  // The name splits at its first space; the pattern keeps the rest.
  EXPECT_EQ(r.layers[0].charName, "yu");
  EXPECT_EQ(r.layers[0].patternName, "開き目 3");
  EXPECT_EQ(r.layers[0].picture->offsetX, 120);
  EXPECT_EQ(r.layers[0].picture->offsetY, 80);
  // The picture is named after the file it came from, not after its layer.
  EXPECT_EQ(r.layers[0].picture->GetName(), "a.ani");
  EXPECT_TRUE(stage_test::SamePixels(*r.layers[0].picture, eye));
  EXPECT_TRUE(stage_test::SamePixels(*r.layers[1].picture, mouth));
}

TEST(AnimationFile, TwentyFourBitLayersAreWidenedOpaque) {
  CImage rgb(2, 1, 24);
  const uint8_t px[] = {1, 2, 3, 4, 5, 6};
  std::memcpy(rgb.Bits(), px, sizeof px);
  const Result r = ReadBytes(AniBuilder(1).Layer("k 中口", rgb, 0, 0).bytes);
  ASSERT_TRUE(r.ok);
  ASSERT_EQ(r.layers[0].picture->BitsPerPixel(), 32);
  // The three bytes are read lowest first, and alpha is filled in: 1, 2, 3 become 0x030201 under
  // 0xFF.
  EXPECT_EQ(r.layers[0].picture->GetPixelRaw(0, 0), 0xFF030201u);
  EXPECT_EQ(r.layers[0].picture->GetPixelRaw(1, 0), 0xFF060504u);
}

TEST(AnimationFile, DamageStopsAtItsLayerAndKeepsTheLayersBefore) {
  CImage part, wide;
  Paint(part, 4, 4, 3);
  Paint(wide, 2, 2, 4);
  // Declares two layers but holds one, so whatever a case appends is read as the second layer, and
  // the first must still be delivered.
  const auto good = AniBuilder(2).Layer("yu 開き目", part, 0, 0);
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    bool ok;
    // How many layers the callback receives before reading ends, whether it succeeds or not.
    size_t layers;
  };
  std::vector<uint8_t> truncated = AniBuilder(2).Layer("yu 開き目", part, 0, 0).Layer("yu 閉じ目", part, 0, 0).bytes;
  // Cuts five bytes from the second layer's pixels, leaving its name and header whole.
  truncated.resize(truncated.size() - 5);
  std::vector<uint8_t> cutName = good.bytes;
  cutName.insert(cutName.end(), {'y', 'u'});
  AniBuilder depth16 = good;
  // After the name come width, height, bits per pixel and the two offsets. At 16 bits, 2 x 2
  // pixels take 8 bytes, which the next line supplies, so the layer is complete and only its depth
  // is wrong.
  depth16.Name("yu 中目").U16(2).U16(2).U16(16).U16(0).U16(0);
  depth16.bytes.resize(depth16.bytes.size() + 8);
  AniBuilder huge = good;
  // 65535 x 65535 x 4 is about 17 GB, more than 32 bits can count, and no pixels follow.
  huge.Name("yu 中目").U16(65535).U16(65535).U16(32).U16(0).U16(0);
  AniBuilder zero = good;
  // A width of 0 calls for no pixel bytes, so the file does not run short here; the size itself
  // has to be refused.
  zero.Name("yu 中目").U16(0).U16(5).U16(32).U16(0).U16(0);
  AniBuilder shortHeader = good;
  // Only the first of the five header values is present.
  shortHeader.Name("yu 中目").U16(2);
  AniBuilder longName = good;
  // The name does contain a space, so it is not refused for lacking one.
  longName.Name(std::string(300, 'x') + " y");
  const std::vector<Case> cases = {
      {"no layers", AniBuilder(0).bytes, true, 0},
      {"bytes after the last layer", [&] { auto b = AniBuilder(1).Layer("a b", wide, 0, 0).bytes; b.push_back(9); return b; }(), true, 1},
      {"version 0x0101", AniBuilder(1, 0x0101).Layer("a b", wide, 0, 0).bytes, false, 0},
      {"version 0x0001", AniBuilder(1, 0x0001).Layer("a b", wide, 0, 0).bytes, false, 0},
      {"short header", {0x00, 0x01, 0x01}, false, 0},
      {"name without a space", AniBuilder(2).Layer("yu 開き目", part, 0, 0).Layer("nospace", part, 0, 0).bytes, false, 1},
      {"file ends inside the last pixels", truncated, false, 1},
      {"file ends inside a name", cutName, false, 1},
      {"16-bit layer", depth16.bytes, false, 1},
      {"65535 x 65535 layer", huge.bytes, false, 1},
      {"layer of width 0", zero.bytes, false, 1},
      {"short layer header", shortHeader.bytes, false, 1},
      {"300-byte name", longName.bytes, false, 1},
      {"more layers than allowed", AniBuilder(uint16_t(animation_file::kMaxLayers + 1)).bytes, false, 0},
  };
  for (const Case& c : cases) {
    const Result r = ReadBytes(c.bytes);
    EXPECT_EQ(r.ok, c.ok) << c.what;
    EXPECT_EQ(r.layers.size(), c.layers) << c.what;
  }
}

TEST(AnimationFile, PixelsOfAFileAreCappedWhateverTheLayerCount) {
  // 200 layers of 1024 x 1024 would be 800 MB; the reader stops at its cap.
  AniBuilder many(200);
  CImage none;
  for (int i = 0; i < 20; ++i) {
    many.Name("c 中目").U16(1024).U16(1024).U16(32).U16(0).U16(0);
    // Growing the vector appends zero bytes, 4 MiB for one layer.
    many.bytes.resize(many.bytes.size() + 1024 * 1024 * 4);
  }
  const Result r = ReadBytes(many.bytes);
  EXPECT_FALSE(r.ok);
  // The division rounds down: a layer that would cross the cap is not handed over.
  EXPECT_EQ(r.layers.size(), size_t(animation_file::kMaxPixelBytes / (1024 * 1024 * 4)));
}

}  // namespace
