// Against the installed IPA fonts.
#include "platform/FreeTypeGlyphSource.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "runtime/text/GlyphFont.h"

namespace {

// Without a slash rfind gives npos, and adding 1 wraps to 0, so the whole string comes back.
std::string FileName(const std::string& path) { return path.substr(path.rfind('/') + 1); }

TEST(FreeTypeGlyphSource, FaceNamesLeadToAJapaneseFaceOfTheSameStyle) {
  platform::FreeTypeGlyphSource source;
  const struct {
    const char* name;
    const char* file;
  } cases[] = {
      {"ＭＳ Ｐゴシック", "ipagp.ttf"}, {"ＭＳ ゴシック", "ipag.ttf"}, {"ＭＳ 明朝", "ipam.ttf"},
      {"ＭＳ Ｐ明朝", "ipamp.ttf"},     {"IPAGothic", "ipag.ttf"},     {"IPA Pゴシック", "ipagp.ttf"},
      {"", "ipagp.ttf"},
  };
  // Only the file name is compared, so the folder the fonts are installed in does not matter.
  for (const auto& c : cases) {
    const std::string file = FileName(source.ResolveFile(c.name, 500));
    // Debian links the IPA files under a second name too.
    if (file == "fonts-japanese-gothic.ttf") EXPECT_STREQ(c.file, "ipag.ttf") << c.name;
    else if (file == "fonts-japanese-mincho.ttf") EXPECT_STREQ(c.file, "ipam.ttf") << c.name;
    else EXPECT_EQ(file, c.file) << c.name;
  }
}

// The height asked for is the whole cell, not the em size: ascent and descent must add up to it
// exactly, or lines of text would not keep their spacing. A height of 0 gives no face.
TEST(FreeTypeGlyphSource, CellHeightIsAscentPlusDescent) {
  platform::FreeTypeGlyphSource source;
  for (int h : {10, 22, 40}) {
    auto face = source.OpenFace("ＭＳ Ｐゴシック", h, 500);
    ASSERT_TRUE(face) << h;
    const auto m = face->Metrics();
    EXPECT_EQ(m.height, h);
    EXPECT_EQ(m.ascent + m.descent, h);
    EXPECT_GT(m.ascent, m.descent);
    EXPECT_GT(m.maxCharWidth, h / 2);
  }
  EXPECT_FALSE(source.OpenFace("ＭＳ Ｐゴシック", 0, 500));
}

TEST(FreeTypeGlyphSource, GlyphsAreGreyLevelsInsideTheCell) {
  platform::FreeTypeGlyphSource source;
  auto face = source.OpenFace("ＭＳ Ｐゴシック", 22, 500);
  ASSERT_TRUE(face);
  // The codes are Shift_JIS: a hiragana, a kanji, a Latin letter and a single-byte katakana. The
  // flag selects the range the advance must lie in, 16 to 23 pixels for double width and 5 to 14
  // for the others.
  const struct {
    uint32_t code;
    bool doubleWidth;
  } cases[] = {{0x82A0, true}, {0x8ABF, true}, {'A', false}, {0xB1, false} /* half-width katakana */};
  for (const auto& c : cases) {
    platform::GlyphMetrics m;
    // Glyph is called twice. Without a buffer it fills in the metrics and returns the bytes
    // needed; the second call, with a buffer of that size, writes the levels.
    const uint32_t size = face->Glyph(c.code, m, nullptr, 0);
    ASSERT_GT(size, 0u) << std::hex << c.code;
    // Rows are padded to a multiple of 4 bytes, so a black box 17 wide takes 20 bytes a row.
    EXPECT_EQ(size, ((m.blackBoxX + 3) & ~3u) * m.blackBoxY);
    std::vector<uint8_t> bitmap(size);
    face->Glyph(c.code, m, bitmap.data(), size);
    // Levels run from 0 to 4. The full level must occur, and so must one in between, which shows
    // that edges are smoothed.
    EXPECT_EQ(*std::max_element(bitmap.begin(), bitmap.end()), 4);
    EXPECT_TRUE(std::any_of(bitmap.begin(), bitmap.end(), [](uint8_t v) { return v > 0 && v < 4; }));
    EXPECT_LE(m.originY, 19);
    EXPECT_LE(m.blackBoxY, 22u);
    EXPECT_GT(m.cellIncX, c.doubleWidth ? 15 : 4);
    EXPECT_LE(m.cellIncX, c.doubleWidth ? 23 : 14);
  }
}

TEST(FreeTypeGlyphSource, BlankAndUnknownCharactersHaveNoBitmap) {
  platform::FreeTypeGlyphSource source;
  auto face = source.OpenFace("ＭＳ ゴシック", 22, 500);
  ASSERT_TRUE(face);
  platform::GlyphMetrics m;
  // The first two are the single-byte and double-byte spaces. The others are not characters in
  // Shift_JIS, and the last does not even fit in two bytes. A size of 0 is the answer to both
  // kinds, so a caller need not tell them apart.
  for (uint32_t code : {0x20u, 0x8140u, 0x80u, 0xFFu, 0x8100u, 0xFFFFu, 0x12345u}) EXPECT_EQ(face->Glyph(code, m, nullptr, 0), 0u) << code;
}

TEST(FreeTypeGlyphSource, EnumerationOffersTheIpaFacesWithTheirPitch) {
  platform::FreeTypeGlyphSource source;
  const auto faces = source.EnumerateFaces();
  auto find = [&](const std::string& name) {
    // The name must match exactly. A missing face gives the end iterator, so the two assertions
    // have to come before the flags are read.
    return std::find_if(faces.begin(), faces.end(), [&](const platform::FaceInfo& f) { return f.name == name; });
  };
  auto gothic = find("IPAゴシック");
  auto pgothic = find("IPA Pゴシック");
  ASSERT_NE(gothic, faces.end());
  ASSERT_NE(pgothic, faces.end());
  EXPECT_TRUE(gothic->fixedPitch);
  EXPECT_FALSE(pgothic->fixedPitch);
  EXPECT_TRUE(pgothic->trueType);
  EXPECT_TRUE(gothic->coversLatin);
  EXPECT_TRUE(pgothic->coversLatin);
  EXPECT_EQ(std::count_if(faces.begin(), faces.end(), [](const platform::FaceInfo& f) { return f.name == "IPA Pゴシック"; }), 1);
}

// Droid Sans Fallback has kana and kanji but no Latin letters or digits.
TEST(FreeTypeGlyphSource, AJapaneseFaceWithoutLatinLettersIsMarkedSo) {
  platform::FreeTypeGlyphSource source;
  const auto faces = source.EnumerateFaces();
  auto droid = std::find_if(faces.begin(), faces.end(),
                            [](const platform::FaceInfo& f) { return f.name == "Droid Sans Fallback"; });
  // The font is optional, so its absence skips the test instead of failing it.
  if (droid == faces.end()) GTEST_SKIP() << "fonts-droid-fallback is not installed";
  EXPECT_FALSE(droid->coversLatin);
  platform::GlyphMetrics m;
  auto face = source.OpenFace("Droid Sans Fallback", 22, 500);
  ASSERT_TRUE(face);
  // The face still opens by name, and the flag agrees with what it draws: nothing for a letter, a
  // bitmap for kana.
  EXPECT_EQ(face->Glyph('A', m, nullptr, 0), 0u);
  EXPECT_GT(face->Glyph(0x82A0, m, nullptr, 0), 0u);
}

// The name returned has to equal an enumerated one, so that it can be looked up among the listed
// faces. The empty name leads to the proportional gothic, but "fontname" to the fixed-pitch one.
TEST(FreeTypeGlyphSource, TheFaceANameIsDrawnWithIsNamedAsTheEnumerationNamesIt) {
  platform::FreeTypeGlyphSource source;
  const struct {
    const char* name;
    const char* face;
  } cases[] = {
      {"ＭＳ Ｐゴシック", "IPA Pゴシック"}, {"ＭＳ ゴシック", "IPAゴシック"}, {"ＭＳ 明朝", "IPA明朝"},
      {"ＭＳ Ｐ明朝", "IPA P明朝"},     {"IPAPGothic", "IPA Pゴシック"}, {"", "IPA Pゴシック"},
      {"fontname", "IPAゴシック"},
  };
  for (const auto& c : cases) EXPECT_EQ(source.FaceDrawnFor(c.name), c.face) << c.name;
}

TEST(FreeTypeGlyphSource, FacesNoLongerHeldAreLetGo) {
  platform::FreeTypeGlyphSource source;
  // Declared after the source, so the held faces are destroyed before it.
  std::vector<std::unique_ptr<platform::GlyphFace>> held;
  for (int h = 10; h < 14; ++h) held.push_back(source.OpenFace("ＭＳ Ｐゴシック", h, 500));
  // Each of these 60 faces is dropped at the end of its pass. With the 4 held ones 64 are opened,
  // yet at most 17 may stay in the source, and making room must not take away a face somebody
  // still holds.
  for (int h = 20; h < 80; ++h) {
    auto face = source.OpenFace("ＭＳ Ｐゴシック", h, 500);
    ASSERT_TRUE(face);
    platform::GlyphMetrics m;
    EXPECT_GT(face->Glyph(0x82A0, m, nullptr, 0), 0u);
  }
  EXPECT_LE(source.KeptFaces(), 17u);
  for (auto& face : held) {
    platform::GlyphMetrics m;
    EXPECT_GT(face->Glyph(0x82A0, m, nullptr, 0), 0u);  // still usable
  }
}

TEST(FreeTypeGlyphSource, GlyphFontOnRealFontsDrawsBars) {
  GlyphFont font;  // the system's fonts
  ASSERT_TRUE(font.Created());
  // The bar fills the full 22 pixels of the default height, whatever the real font's own glyph
  // measures.
  ASSERT_NE(font.GetGlyph(0x815C), nullptr);
  EXPECT_EQ(font.GlyphMetrics().blackBoxX, 22u);
  EXPECT_NE(font.GetGlyph(0x82A0), nullptr);
}

}  // namespace
