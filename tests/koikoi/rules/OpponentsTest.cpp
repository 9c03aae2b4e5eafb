// The opponents' table and the names built from it, checked against the
// naming rules: faces "%s%02d.png", voices "%s%04d" with 6 x line - 3 + 2 x
// variant and its exceptions, balloons voice + ".png".
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "koikoi/rules/KoikoiOpponents.h"

namespace ko = koikoi_opponents;

namespace {

// A code's place in the array plus one is the opponent's number, so 0 stays free to mean "no such
// code".
TEST(Opponents, CodesNumberTheOpponentsAndAnythingElseIsNone) {
  const char* codes[] = {"yu", "ng", "yz", "ck", "ak", "ao", "as", "md", "mz", "ks", "kj"};
  for (int i = 0; i < 11; ++i) {
    EXPECT_EQ(ko::NumberOfCode(codes[i]), i + 1) << codes[i];
    // Stops the test on a null result, because the next line reads through the pointer.
    ASSERT_NE(ko::Find(i + 1), nullptr);
    EXPECT_STREQ(ko::Find(i + 1)->code, codes[i]);
  }
  // Near misses show that the whole code must match, case included: "YU" is not "yu", and neither
  // the longer "kjx" nor the shorter "y" finds anyone.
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
    // The balloon name is made from the finished voice name, so the exceptions carry over without
    // a second table.
    EXPECT_EQ(ko::BalloonName(ko::VoiceName(c.opponent, c.line, c.variant)), std::string(c.voice) + ".png");
  }
}

// FaceName takes a face number, while LineFaceName takes a line and a variant and looks the number
// up first. Variants count from 0, so with 3/2/5 variant 2 is face 5. Opponent 11's pictures start
// with "F_ksj", although its code is "kj" and its voices start with "ks".
TEST(Opponents, FaceNamesOfLinesAndOpponentElevensPrefix) {
  EXPECT_EQ(ko::FaceName(1, 3), "F_yu03.png");
  EXPECT_EQ(ko::FaceName(11, 8), "F_ksj08.png");
  EXPECT_EQ(ko::LineFaceName(1, 1, 2), "F_yu05.png");   // yu line 1: 3/2/5
  EXPECT_EQ(ko::LineFaceName(3, 14, 1), "F_yz10.png");  // yz line 14: 6/10/9
  EXPECT_EQ(ko::LineFaceName(11, 22, 2), "F_ksj08.png");
  EXPECT_EQ(ko::LineFaceName(8, 6, 1), "F_md09.png");
}

// The whole line table, read from a data file of its own: for every
// opponent, line and variant, the face and the voice the names are built from.
TEST(Opponents, EveryEntryOfTheLineTableHasTheFaceAndVoiceOfTheRules) {
  std::ifstream in(std::string(QUILLMO_SOURCE_DIR) + "/tests/koikoi/rules/line_table.txt");
  ASSERT_TRUE(in.good());
  int faceRows = 0, checked = 0;
  // The blank first entry lets the opponent's number, which starts at 1, index the list directly.
  const char* prefixes[12] = {"", "F_yu", "F_ng", "F_yz", "F_ck", "F_ak", "F_ao", "F_as", "F_md", "F_mz", "F_ks", "F_ksj"};
  for (std::string row; std::getline(in, row);) {
    if (row.empty() || row[0] == '#') continue;
    std::istringstream words(row);
    std::string kind, code;
    int opponent = 0;
    // A row is a kind, a number and a code, followed by 22 entries of the form a/b/c, one number
    // per variant. Number and code must agree, or the entries would be checked against the wrong
    // opponent.
    words >> kind >> opponent >> code;
    ASSERT_EQ(ko::NumberOfCode(code), opponent) << row;
    for (int line = 1; line <= 22; ++line) {
      std::string entry;
      ASSERT_TRUE(words >> entry) << code << " line " << line;
      int v[3];
      ASSERT_EQ(std::sscanf(entry.c_str(), "%d/%d/%d", &v[0], &v[1], &v[2]), 3) << entry;
      for (int variant = 0; variant < 3; ++variant) {
        SCOPED_TRACE(testing::Message() << code << " line " << line << " variant " << variant);
        if (kind == "faces") {
          EXPECT_EQ(ko::FaceNumberOfLine(opponent, line, variant), v[variant]);
          char face[16];
          // The longest name, such as "F_ksj10.png", has 11 characters, so it fits with its
          // terminator.
          std::snprintf(face, sizeof face, "%s%02d.png", prefixes[opponent], v[variant]);
          EXPECT_EQ(ko::LineFaceName(opponent, line, variant), face);
        } else {
          // Any kind other than "faces" is read as a row of voice numbers.
          EXPECT_EQ(ko::VoiceNumberOfLine(opponent, line, variant), v[variant]);
        }
        ++checked;
      }
    }
    if (kind == "faces") ++faceRows;
  }
  EXPECT_EQ(faceRows, 11);
  // Each row gives 22 x 3 = 66 checks. Eleven face rows make 726, and the other 66 come from a
  // single voice row, so a lost or doubled row shows up here.
  EXPECT_EQ(checked, 11 * 66 + 66);
}

// Opponents 1 to 10 speak voice 6 x line - 3 + 2 x variant, but for yu's
// line 20/2 (voice 117) and ao's line 2/2 (voice 11).
TEST(Opponents, EveryVoiceOfTheFirstTenFollowsTheRuleButTwo) {
  const char* prefixes[11] = {"",          "yu-fd_sys01-", "ng-fd_sys02-", "yz-fd_sys03-", "ck-fd_sys04-", "ak-fd_sys05-",
                              "ao-fd_sys06-", "as-fd_sys07-", "md-fd_sys08-", "mz-fd_sys09-", "ks-fd_sys10-"};
  for (int opponent = 1; opponent <= 10; ++opponent)
    for (int line = 1; line <= 22; ++line)
      for (int variant = 0; variant < 3; ++variant) {
        int voice = 6 * line - 3 + 2 * variant;
        // The rule would give 121 here.
        if (opponent == 1 && line == 20 && variant == 2) voice = 117;
        // The rule would give 13; 11 is the number of variant 1, so both variants play the same
        // voice.
        if (opponent == 6 && line == 2 && variant == 2) voice = 11;
        char name[32];
        std::snprintf(name, sizeof name, "%s%04d", prefixes[opponent], voice);
        EXPECT_EQ(ko::VoiceName(opponent, line, variant), name) << opponent << " " << line << "/" << variant;
      }
}

TEST(Opponents, EveryFaceNumberIsOneToTen) {
  for (int o = 1; o <= ko::kOpponentCount; ++o) {
    for (int line = 1; line <= ko::kLineCount; ++line) {
      for (int v = 0; v < ko::kVariantCount; ++v) {
        const int face = ko::FaceNumberOfLine(o, line, v);
        EXPECT_GE(face, 1);
        EXPECT_LE(face, 10);
        // 6 x line - 3 is odd and 2 x variant is even, so the rule yields odd numbers, and the
        // exceptions have to be odd too.
        EXPECT_EQ(ko::VoiceNumberOfLine(o, line, v) % 2, 1) << o << " " << line << "/" << v;
      }
    }
  }
}

TEST(Opponents, NumbersWithoutAnEntryGiveNothing) {
  // 0 and 12 lie just outside the valid range of 1 to 11. The smallest int is written as a
  // subtraction because 2147483648 does not fit an int.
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
    // Opponent 1 exists, so an empty answer here can come only from the line or the variant.
    EXPECT_EQ(ko::VoiceName(1, line, variant), "");
    EXPECT_EQ(ko::LineFaceName(1, line, variant), "");
    EXPECT_EQ(ko::FaceNumberOfLine(1, line, variant), -1);
  }
  EXPECT_EQ(ko::FaceName(1, -1), "");
  // 100 would need a third digit, which the two-digit names have no room for.
  EXPECT_EQ(ko::FaceName(1, 100), "");
  // An empty voice name stays empty instead of becoming ".png", so a failed voice lookup can be
  // passed straight on.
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
  // Poses count from 0 although the file names count from 1, so 2 is already out of range.
  EXPECT_EQ(ko::StandingPicture(1, 2), "");
  EXPECT_EQ(ko::StandingPicture(1, -1), "");
}

}  // namespace
