/*
 * Checks how GlyphFont opens a face, sizes its glyph buffer and hands out bitmaps, using boxes of
 * known size in place of real fonts. Each test installs the synthetic source before it constructs
 * the font, because the constructor already opens the default face. Changes of height or face name
 * go through Release, the setter and then CreateSurface, and the source's record of opened names
 * shows which faces were tried.
 */
#include "runtime/text/GlyphFont.h"

#include <gtest/gtest.h>

#include "tests/runtime/text/SyntheticGlyphSource.h"

namespace {

TEST(GlyphFont, BlankCharactersGiveNoGlyph) {
  SyntheticGlyphs fake;
  GlyphFont font;
  EXPECT_EQ(font.GetGlyph(0x20), nullptr);
  EXPECT_EQ(font.GetGlyph(0x8140), nullptr);
  EXPECT_NE(font.GetGlyph('A'), nullptr);
}

TEST(GlyphFont, DefaultsOpenTheDefaultFaceAtHeight22) {
  SyntheticGlyphs fake;
  GlyphFont font;
  ASSERT_EQ(fake.source.opened.size(), 1u);
  EXPECT_EQ(fake.source.opened[0], "ＭＳ Ｐゴシック");
  EXPECT_TRUE(font.Created());
  EXPECT_EQ(font.Height(), 22);
  EXPECT_EQ(font.Ascent(), 19);
}

TEST(GlyphFont, BarsAreDrawnAcrossTheCell) {
  SyntheticGlyphs fake;
  GlyphFont font;
  for (uint32_t code : {0x849Fu, 0x815Cu}) {
    const uint8_t* bar = font.GetGlyph(code);
    ASSERT_NE(bar, nullptr);
    const auto& m = font.GlyphMetrics();
    EXPECT_EQ(m.blackBoxX, 22u);
    EXPECT_EQ(m.blackBoxY, 22u);
    EXPECT_EQ(m.originX, 0);
    EXPECT_EQ(m.originY, 19);
    EXPECT_EQ(m.cellIncX, 22);
    // thickness (19 + 5) / 10 = 2 from row 19/2 - 1 = 8, all 22 columns, pitch 24
    for (int y = 0; y < 22; ++y)
      for (int x = 0; x < 24; ++x)
        EXPECT_EQ(bar[y * 24 + x], (y == 8 || y == 9) && x < 22 ? 4 : 0) << "at " << x << "," << y;
  }
}

TEST(GlyphFont, BarFitsWhenTheFontIsNarrowerThanItsHeight) {
  SyntheticGlyphs fake;
  fake.source.maxWidthPercent = 40;  // widest glyph 8 of 22 pixels
  GlyphFont font;
  // The buffer must have room for a bar as wide as the cell, not just for the widest glyph: 22
  // columns padded to 24, times 22 rows.
  EXPECT_GE(font.BufferSize(), 24u * 22u);
  ASSERT_NE(font.GetGlyph(0x849F), nullptr);
  EXPECT_EQ(font.GlyphMetrics().blackBoxX, 22u);
}

TEST(GlyphFont, OversizedGlyphIsCutToTheBuffer) {
  SyntheticGlyphs fake;
  // The box needs 300 x 200 = 60000 bytes, far more than a 22-pixel cell holds. The metrics must
  // shrink with the bitmap, or a drawer would read past the buffer.
  fake.source.glyphs[0x8250] = SyntheticGlyphSource::Box(300, 200, 0, 19, 22, 3);
  GlyphFont font;
  const uint8_t* glyph = font.GetGlyph(0x8250);
  ASSERT_NE(glyph, nullptr);
  const auto& m = font.GlyphMetrics();
  const size_t pitch = (m.blackBoxX + 3) & ~3u;
  EXPECT_LE(pitch * m.blackBoxY, font.BufferSize());
  EXPECT_LE(m.blackBoxX, 24u);
  EXPECT_LE(m.blackBoxY, 22u);
  EXPECT_EQ(glyph[0], 3);
  EXPECT_EQ(glyph[pitch * m.blackBoxY - 1], 3);
}

TEST(GlyphFont, HeightChangeRebuildsFontAndBuffer) {
  SyntheticGlyphs fake;
  GlyphFont font;
  const size_t before = font.BufferSize();
  font.Release();
  EXPECT_FALSE(font.Created());
  EXPECT_EQ(font.GetGlyph('A'), nullptr);
  font.SetHeight(10);
  font.CreateSurface();
  EXPECT_TRUE(font.Created());
  EXPECT_EQ(fake.source.opened.size(), 2u);
  EXPECT_EQ(font.TextMetrics().height, 10);
  // The synthetic ascent is (10 * 19 + 11) / 22 = 9, and the widest glyph of 10 pixels is padded
  // to 12 a row.
  EXPECT_EQ(font.Ascent(), 9);
  EXPECT_LT(font.BufferSize(), before);
  EXPECT_EQ(font.BufferSize(), 12u * 10u);
}

TEST(GlyphFont, FailedFaceFallsBackToTheDefaultFace) {
  SyntheticGlyphs fake;
  GlyphFont font;
  font.Release();
  font.SetFaceName("NoSuchFace");
  fake.source.refuseName = "NoSuchFace";
  font.CreateSurface();
  // Created reports on the face asked for, so it stays false although the default face has stepped
  // in and glyphs can be drawn.
  EXPECT_FALSE(font.Created());
  EXPECT_EQ(fake.source.opened.back(), "ＭＳ Ｐゴシック");
  EXPECT_NE(font.GetGlyph('A'), nullptr);
  fake.source.refuse = true;  // nothing at all can be opened
  font.Release();
  font.CreateSurface();
  EXPECT_EQ(font.GetGlyph('A'), nullptr);
}

TEST(GlyphFont, ZeroHeightDrawsNothing) {
  SyntheticGlyphs fake;
  GlyphFont font;
  font.Release();
  font.SetHeight(0);
  font.CreateSurface();
  EXPECT_EQ(font.GetGlyph('A'), nullptr);
  // Bars do not depend on the face's own glyphs, so they need checking separately at height 0.
  EXPECT_EQ(font.GetGlyph(0x849F), nullptr);
}

}  // namespace
