// The opponents' table and the names built from it, checked against the
// naming rules: faces "%s%02d.png", voices "%s%04d" with 6 x line - 3 + 2 x
// variant and its exceptions, balloons voice + ".png".
#include <gtest/gtest.h>

#include <string>

#include "koikoi/rules/KoikoiOpponents.h"

namespace ko = koikoi_opponents;

namespace {

TEST(Opponents, CodesNumberTheOpponentsAndAnythingElseIsNone) {
  const char* codes[] = {"yu", "ng", "yz", "ck", "ak", "ao", "as", "md", "mz", "ks", "kj"};
  for (int i = 0; i < 11; ++i) {
    EXPECT_EQ(ko::NumberOfCode(codes[i]), i + 1) << codes[i];
    ASSERT_NE(ko::Find(i + 1), nullptr);
    EXPECT_STREQ(ko::Find(i + 1)->code, codes[i]);
  }
  for (const char* other : {"", "YU", "sh", "ot", "kjx", "y"}) EXPECT_EQ(ko::NumberOfCode(other), 0) << other;
}

TEST(Opponents, VoiceNamesFollowTheRuleWithItsTwoExceptions) {
  struct Case {
    int opponent, line, variant;
    const char* voice;
  };
  const Case cases[] = {
      {1, 1, 0, "yu-fd_sys01-0003"},   {1, 22, 2, "yu-fd_sys01-0133"},  {1, 20, 2, "yu-fd_sys01-0117"},
      {2, 20, 2, "ng-fd_sys02-0121"},  {6, 2, 2, "ao-fd_sys06-0011"},   {6, 2, 1, "ao-fd_sys06-0011"},
      {5, 2, 2, "ak-fd_sys05-0013"},   {10, 12, 1, "ks-fd_sys10-0071"}, {11, 1, 0, "ks-fd_sys11-0003"},
      {11, 3, 2, "ks-fd_sys11-0017"},  {11, 18, 1, "ks-fd_sys11-0105"}, {11, 22, 2, "ks-fd_sys11-0129"},
      {11, 20, 2, "ks-fd_sys11-0081"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ko::VoiceName(c.opponent, c.line, c.variant), c.voice) << c.opponent << " " << c.line << "/" << c.variant;
    EXPECT_EQ(ko::BalloonName(ko::VoiceName(c.opponent, c.line, c.variant)), std::string(c.voice) + ".png");
  }
}

TEST(Opponents, FaceNamesOfLinesAndOpponentElevensPrefix) {
  EXPECT_EQ(ko::FaceName(1, 3), "F_yu03.png");
  EXPECT_EQ(ko::FaceName(11, 8), "F_ksj08.png");
  EXPECT_EQ(ko::LineFaceName(1, 1, 2), "F_yu05.png");   // yu line 1: 3/2/5
  EXPECT_EQ(ko::LineFaceName(3, 14, 1), "F_yz10.png");  // yz line 14: 6/10/9
  EXPECT_EQ(ko::LineFaceName(11, 22, 2), "F_ksj08.png");
  EXPECT_EQ(ko::LineFaceName(8, 6, 1), "F_md09.png");
}

TEST(Opponents, EveryFaceNumberIsOneToTen) {
  for (int o = 1; o <= ko::kOpponentCount; ++o) {
    for (int line = 1; line <= ko::kLineCount; ++line) {
      for (int v = 0; v < ko::kVariantCount; ++v) {
        const int face = ko::FaceNumberOfLine(o, line, v);
        EXPECT_GE(face, 1);
        EXPECT_LE(face, 10);
        EXPECT_EQ(ko::VoiceNumberOfLine(o, line, v) % 2, 1) << o << " " << line << "/" << v;
      }
    }
  }
}

TEST(Opponents, NumbersWithoutAnEntryGiveNothing) {
  for (int o : {-1, 0, 12, 1000, -2147483647 - 1}) {
    EXPECT_EQ(ko::Find(o), nullptr);
    EXPECT_EQ(ko::FaceName(o, 1), "");
    EXPECT_EQ(ko::VoiceName(o, 1, 0), "");
    EXPECT_EQ(ko::LineFaceName(o, 1, 0), "");
    EXPECT_EQ(ko::GreetingVoice(o), "");
    EXPECT_EQ(ko::StandingPicture(o, 0), "");
    EXPECT_EQ(ko::NamePlate(o), "");
    EXPECT_EQ(ko::WinFlag(o), "");
    EXPECT_EQ(ko::Music(o), "");
  }
  // Lines and variants outside the table.
  for (auto [line, variant] : {std::pair{0, 0}, {23, 0}, {1, -1}, {1, 3}, {-5, 1}}) {
    EXPECT_EQ(ko::VoiceName(1, line, variant), "");
    EXPECT_EQ(ko::LineFaceName(1, line, variant), "");
    EXPECT_EQ(ko::FaceNumberOfLine(1, line, variant), -1);
  }
  EXPECT_EQ(ko::FaceName(1, -1), "");
  EXPECT_EQ(ko::FaceName(1, 100), "");
  EXPECT_EQ(ko::BalloonName(""), "");
}

TEST(Opponents, TheSelectionsPicturesFlagsAndGreetings) {
  struct Case {
    int opponent;
    const char* pose1;
    const char* pose2;
    const char* plate;
    const char* flag;
    const char* greeting;
  };
  const Case cases[] = {
      {1, "kksYu1.png", "kksYu2.png", "kksYuN.png", "win_yu", "yu-fd_sys01-0003"},
      {5, "kksAk1.png", "kksAk2.png", "kksAkN.png", "win_ak", "ak-fd_sys05-0005"},
      {6, "kksAo1.png", "kksAo2.png", "kksAoN.png", "win_ao", "ao-fd_sys06-0007"},
      {10, "kksKs1.png", "kksKs2.png", "kksKsN.png", "win_ks", "ks-fd_sys10-0005"},
      {11, "", "", "", "", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ko::StandingPicture(c.opponent, 0), c.pose1);
    EXPECT_EQ(ko::StandingPicture(c.opponent, 1), c.pose2);
    EXPECT_EQ(ko::NamePlate(c.opponent), c.plate);
    EXPECT_EQ(ko::WinFlag(c.opponent), c.flag);
    EXPECT_EQ(ko::GreetingVoice(c.opponent), c.greeting);
  }
  EXPECT_EQ(ko::StandingPicture(1, 2), "");
  EXPECT_EQ(ko::StandingPicture(1, -1), "");
}

}  // namespace
