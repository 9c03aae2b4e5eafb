/*
 * Checks how the rules of a match are put together from the player's stored settings and the
 * story's variables. KoikoiOptions gets both: if the store holds exitFromKoikoi the match counts
 * as scripted and takes the default rules, otherwise the settings are translated into the record.
 * A missing store is treated like one without the variable.
 */
#include <gtest/gtest.h>

#include "koikoi/rules/KoikoiOptions.h"
#include "runtime/stores/VariableStore.h"
#include "runtime/stores/quillmoFDParameters.h"
#include "tests/support/TempDir.h"

namespace {

struct SettingsCase {
  const char* name;
  int kaisen;
  int tukiHana;
  bool threeBright, rain, koiBai, teyaku, over7;
  CKoikoiRule expected;
};

CKoikoiRule Rule(int months, int three, int rain, int sake, int koiBai, int teyaku, int over7) {
  CKoikoiRule r;
  r.monthsToPlay = months;
  r.threeBright = three;
  r.rainFourBright = rain;
  r.sakeCupMode = sake;
  r.doubleAfterKoikoi = koiBai;
  r.handYaku = teyaku;
  r.doubleOver7 = over7;
  return r;
}

// Compares field by field, so that a failure names the rule that differs.
void ExpectRule(const CKoikoiRule& got, const CKoikoiRule& want) {
  EXPECT_EQ(got.monthsToPlay, want.monthsToPlay);
  EXPECT_EQ(got.threeBright, want.threeBright);
  EXPECT_EQ(got.rainFourBright, want.rainFourBright);
  EXPECT_EQ(got.sakeCupMode, want.sakeCupMode);
  EXPECT_EQ(got.doubleAfterKoikoi, want.doubleAfterKoikoi);
  EXPECT_EQ(got.handYaku, want.handYaku);
  EXPECT_EQ(got.doubleOver7, want.doubleOver7);
}

TEST(RulesRecord, DefaultsAreSixMonthsWithEverySwitchOn) {
  ExpectRule(CKoikoiRule(), Rule(6, 1, 1, 0, 1, 1, 1));
}

// The month setting ends up as 6 or 12: 7 becomes 12 and -1 becomes 6. The sake cup mode is passed
// on unchanged even when it is out of range, so the scoring has to cope with a value such as 5.
TEST(RulesRecord, SettingsFillTheRecordUnlessTheStoryAskedForAScriptedMatch) {
  const SettingsCase cases[] = {
      {"defaults", 12, 0, true, true, true, true, true, Rule(12, 1, 1, 0, 1, 1, 1)},
      {"seven months means twelve", 7, 1, false, true, false, true, false, Rule(12, 0, 1, 1, 0, 1, 0)},
      {"six months", 6, 2, true, false, true, false, true, Rule(6, 1, 0, 2, 1, 0, 1)},
      {"below range", -1, 0, false, false, false, false, false, Rule(6, 0, 0, 0, 0, 0, 0)},
      {"sake cup out of range", 12, 5, true, true, true, true, true, Rule(12, 1, 1, 5, 1, 1, 1)},
  };
  TempDir dir;
  quillmoFDParameters settings(dir.Path());
  VariableStore withoutVariable;
  VariableStore withVariable;
  withVariable.Set("exitFromKoikoi", 1);
  for (const SettingsCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The same settings object serves all the cases, so each one must set all seven values or it
    // would inherit some from the case before.
    settings.kkKaisen = c.kaisen;
    settings.kkiTukiHana = c.tukiHana;
    settings.kkb3Kou = c.threeBright;
    settings.kkbAme4Kou = c.rain;
    settings.kkbKoiBaiKaesi = c.koiBai;
    settings.kkbKoiTe4Kuttuki = c.teyaku;
    settings.kKbOver7_2Bai = c.over7;
    KoikoiOptions fromMenu(&settings, &withoutVariable);
    EXPECT_FALSE(fromMenu.FromScript());
    ExpectRule(fromMenu.Rule(), c.expected);
    // The cast gives the null a pointer type, so the call plainly passes a missing store.
    KoikoiOptions noStore(&settings, static_cast<const VariableStore*>(nullptr));
    ExpectRule(noStore.Rule(), c.expected);
    KoikoiOptions scripted(&settings, &withVariable);
    EXPECT_TRUE(scripted.FromScript());
    ExpectRule(scripted.Rule(), CKoikoiRule());
  }
}

}  // namespace
