/*
 * Checks the string table and the message boxes built on it: texts must come back as code page 932
 * bytes, and a length limit must not leave half of a two-byte character. The table tests judge
 * each text with a small lead-byte scanner. The box test reads back what the headless dialogs
 * recorded and compares it with the table's own text.
 */
#include <gtest/gtest.h>

#include "platform/headless/HeadlessPlatform.h"
#include "runtime/base/MessageBox.h"
#include "runtime/base/StringTable.h"

namespace {

// The gap from 0xA0 to 0xDF holds single-byte characters such as half-width katakana, so those
// bytes must not count as leads.
bool IsLead(unsigned char c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }

// True when the text ends on a whole character.
bool EndsWhole(const std::string& s) {
  // A text cut after a lead byte overshoots: a lone 0x83 moves i to 2 while the size is 1, so the
  // comparison fails.
  size_t i = 0;
  while (i < s.size()) i += IsLead(static_cast<unsigned char>(s[i])) ? 2 : 1;
  return i == s.size();
}

TEST(StringTable, TextsAreShiftJis) {
  // "プログラム" of entry 110 in code page 932.
  const std::string expected = "\x83\x76\x83\x8D\x83\x4F\x83\x89\x83\x80";
  EXPECT_EQ(LoadStringResource(IDS_FILES_MISSING).substr(0, expected.size()), expected);
  EXPECT_EQ(LoadStringResource(IDS_GAME_TITLE), "Emberwick");
  EXPECT_EQ(LoadStringResource(IDS_WINDOW_CLASS), "QuillmereFD - Zavell/QX");
  for (UINT id : {112u, 113u, 114u, 115u, 116u, 117u, 118u, 120u, 122u, 123u, 124u, 125u}) {
    const std::string text = LoadStringResource(id);
    EXPECT_FALSE(text.empty()) << id;
    EXPECT_TRUE(EndsWhole(text)) << id;
  }
  EXPECT_FALSE(HasStringResource(999));
  EXPECT_EQ(LoadStringResource(999), "");
}

TEST(StringTable, CuttingNeverSplitsACharacter) {
  const std::string full = LoadStringResource(IDS_FILES_MISSING);
  for (size_t limit = 0; limit <= full.size(); ++limit) {
    const std::string cut = LoadStringResource(IDS_FILES_MISSING, limit);
    EXPECT_LE(cut.size(), limit);
    // A cut may fall one byte short of the limit, no more: limit 3 inside two-byte characters
    // gives 2 bytes, and 2 + 1 still reaches 3.
    EXPECT_GE(cut.size() + 1, limit < full.size() ? limit : full.size());
    EXPECT_TRUE(EndsWhole(cut)) << limit;
    EXPECT_EQ(full.compare(0, cut.size(), cut), 0);
  }
}

TEST(MessageBox, ShowsTheEntryWithTheGameTitleAndReturnsTheButton) {
  auto& p = platform::InstallHeadless("/nonexistent/");
  p.TestDialogs().answers = {IDNO};
  EXPECT_EQ(ShowMessageBox(IDS_CONFIRM_QUIT, MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2), IDNO);
  // Without a scripted answer the default button is pressed.
  EXPECT_EQ(ShowMessageBoxEx(IDS_GRAPHICS_FAILED, " (x)", MB_YESNO | MB_DEFBUTTON2), IDNO);
  const auto& shown = p.TestDialogs().shown;
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[0].text, LoadStringResource(IDS_CONFIRM_QUIT));
  EXPECT_EQ(shown[0].caption, "Emberwick");
  EXPECT_EQ(shown[0].flags, MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2);
  EXPECT_EQ(shown[1].text, LoadStringResource(IDS_GRAPHICS_FAILED) + " (x)");
  platform::Uninstall();
}

}  // namespace
