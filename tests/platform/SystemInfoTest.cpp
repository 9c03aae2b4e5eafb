/*
 * Checks that memory figures in the format of /proc/meminfo become byte counts, that the running
 * host's own figures can be read, and that UTF-8 names turn into Shift-JIS with one question mark
 * for each character or stray byte that has no form there.
 */
#include "platform/SystemInfo.h"

#include <gtest/gtest.h>

#include <string>

TEST(SystemInfo, MeminfoGivesAvailableMemoryWithReclaimableCache) {
  const std::string text =
      "MemTotal:       24680692 kB\n"
      "MemFree:        21992404 kB\n"
      "MemAvailable:   23951992 kB\n"
      "Buffers:           13396 kB\n"
      "Cached:          2141008 kB\n"
      "SwapTotal:       1048572 kB\n"
      "SwapFree:         524288 kB\n";
  platform::MemoryStatus m;
  ASSERT_TRUE(platform::ParseMeminfo(text, m));
  // The text counts in units of 1024 bytes, hence the shift by 10; ull gives the product the 64
  // bits it needs.
  EXPECT_EQ(m.total, 24680692ull << 10);
  EXPECT_EQ(m.available, 23951992ull << 10);
  EXPECT_EQ(m.swapTotal, 1048572ull << 10);
  EXPECT_EQ(m.swapFree, 524288ull << 10);
  EXPECT_FALSE(platform::ParseMeminfo("MemTotal: 10 kB\nMemFree: 5 kB\n", m));
  platform::MemoryStatus host;
  EXPECT_TRUE(platform::ReadHostMemory(host));
  EXPECT_GT(host.available, 0u);
  EXPECT_LE(host.available, host.total);
}

TEST(SystemInfo, DesktopNamesBecomeShiftJis) {
  // Some literals are split after a hex escape because the next letter, such as c or b, would be
  // read as another hex digit.
  struct Case {
    const char* utf8;
    std::string sjis;
  } cases[] = {
      {"HDA Intel PCH, ALC892 Analog", "HDA Intel PCH, ALC892 Analog"},
      {"\xE5\x86\x85\xE8\x94\xB5\xE3\x82\xB9\xE3\x83\x94\xE3\x83\xBC\xE3\x82\xAB\xE3\x83\xBC", "内蔵スピーカー"},
      {"\xC3\x89" "cran", "?cran"},            // no Shift-JIS form
      {"a\xF0\x9F\x8E\xB5" "b", "a?b"},         // a character beyond the BMP
      {"bad\xFF" "byte", "bad?byte"},           // not UTF-8
  };
  for (const Case& c : cases) EXPECT_EQ(platform::DesktopNameToSjis(c.utf8), c.sjis) << c.utf8;
}
