// The font list from a made-up set of faces, and from the fonts installed here.
#include <gtest/gtest.h>

#include "platform/GlyphSource.h"
#include "runtime/text/FontList.h"

namespace {

// Only the enumeration carries data here: a test fills faces, and a list built while this source
// is installed filters them. No face can be opened, so the lists must manage on the FaceInfo flags
// alone.
struct FakeSource : platform::GlyphSource {
  std::unique_ptr<platform::GlyphFace> OpenFace(const std::string&, int, int) override { return nullptr; }
  std::vector<platform::FaceInfo> EnumerateFaces() override { return faces; }
  std::string FaceDrawnFor(const std::string&) override { return ""; }
  std::vector<platform::FaceInfo> faces;
};

TEST(FontListTest, KeepsTrueTypeFacesOfThePitchAskedLeavingVerticalOnesOut) {
  FakeSource source;
  // The flags after each name are trueType, fixedPitch and coversLatin, in that order.
  source.faces = {{"明朝A", true, false, true}, {"@明朝A", true, false, true}, {"等幅B", true, true, true},
                  {"ビットマップC", false, false, true}, {"ゴシックD", true, false, true}};
  platform::SetGlyphSource(&source);
  FontList proportional(true);
  FontList fixed(false);
  // The source is needed only while the lists are built. The checks below run after it is
  // withdrawn, so a list has to keep its own names.
  platform::SetGlyphSource(nullptr);
  // Of the five faces the first and the last remain, and the indexes close up: ゴシックD was entry 4
  // and is now 1.
  ASSERT_EQ(proportional.Count(), 2);
  EXPECT_EQ(proportional.GetName(0), "明朝A");
  EXPECT_EQ(proportional.GetName(1), "ゴシックD");
  EXPECT_EQ(proportional.IndexOf("ゴシックD"), 1);
  EXPECT_EQ(proportional.IndexOf("ゴシック"), -1);
  EXPECT_EQ(proportional.IndexOf("@明朝A"), -1);
  ASSERT_EQ(fixed.Count(), 1);
  EXPECT_EQ(fixed.GetName(0), "等幅B");
  // Index 1 is past the end of a one-entry list, which gives the default name even for a
  // fixed-pitch list.
  EXPECT_EQ(fixed.GetName(1), "ＭＳ Ｐゴシック");
}

// A face without Latin letters would make every letter and digit of the story vanish.
TEST(FontListTest, FacesThatDrawNoLatinLettersAreLeftOut) {
  FakeSource source;
  source.faces = {{"かなだけA", true, false, false}, {"ゴシックB", true, false, true}, {"等幅かなC", true, true, false},
                  {"等幅D", true, true, true}};
  platform::SetGlyphSource(&source);
  FontList proportional(true);
  FontList fixed(false);
  platform::SetGlyphSource(nullptr);
  ASSERT_EQ(proportional.Count(), 1);
  EXPECT_EQ(proportional.GetName(0), "ゴシックB");
  EXPECT_EQ(proportional.IndexOf("かなだけA"), -1);
  ASSERT_EQ(fixed.Count(), 1);
  EXPECT_EQ(fixed.GetName(0), "等幅D");
}

TEST(FontListTest, EmptyListGivesTheDefaultFaceForAnyIndex) {
  FakeSource source;
  platform::SetGlyphSource(&source);
  FontList list(true);
  platform::SetGlyphSource(nullptr);
  EXPECT_EQ(list.Count(), 0);
  for (int i : {-1, 0, 5}) EXPECT_EQ(list.GetName(i), "ＭＳ Ｐゴシック");
  // The null pointer has to be handled as such, since building a std::string from it would be
  // undefined.
  EXPECT_EQ(list.IndexOf(static_cast<const char*>(nullptr)), -1);
}

TEST(FontListTest, InstalledJapaneseFacesAreListed) {
  FontList list(true);
  ASSERT_GT(list.Count(), 0) << "no Japanese TrueType face installed";
  bool ipa = false;
  // No source is installed here, so the names come from the system's fonts.
  for (int i = 0; i < list.Count(); ++i) {
    EXPECT_NE(list.GetName(i)[0], '@');
    EXPECT_NE(list.GetName(i), "Droid Sans Fallback");
    ipa = ipa || list.GetName(i).find("IPA") != std::string::npos;
  }
  EXPECT_TRUE(ipa);
}

}  // namespace
