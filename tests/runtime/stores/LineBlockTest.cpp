/*
 * Checks that LineBlock writes numbers as std::to_chars would, keeps earlier lines while it grows
 * from four bytes, and starts afresh after Clear.
 */
#include <gtest/gtest.h>

#include <charconv>
#include <climits>
#include <string>

#include "runtime/stores/LineBlock.h"

namespace {

std::string Decimal(int32_t v) {
  // The longest int32_t text, -2147483648, takes eleven characters, so sixteen suffice; to_chars
  // writes no terminator, so its end pointer marks where the string stops.
  char text[16];
  return std::string(text, std::to_chars(text, text + sizeof text, v).ptr);
}

}  // namespace

TEST(LineBlock, NumbersAreWrittenAsDecimalText) {
  for (const int32_t v : {0, 7, -1, 9, 10, -10, 99, 100, 16777215, -16777216, INT_MAX, INT_MIN, INT_MIN + 1}) {
    LineBlock block;
    block.Add("CF1", v);
    EXPECT_EQ(block.View(), "CF1\t" + Decimal(v) + "\n") << v;
  }
}

TEST(LineBlock, GrowingKeepsTheLinesBefore) {
  // A block that starts with almost no room grows many times over.
  LineBlock block(4);
  std::string expected;
  for (int i = 0; i < 2000; ++i) {
    const std::string value(static_cast<size_t>(i % 70), static_cast<char>('a' + i % 26));
    block.Add("L" + std::to_string(i), value);
    block.Add("");
    expected += "L" + std::to_string(i) + "\t" + value + "\n\n";
  }
  EXPECT_EQ(block.View(), expected);
  block.Clear();
  EXPECT_EQ(block.Size(), 0u);
  block.Add("ZZ");
  EXPECT_EQ(block.View(), "ZZ\n");
}
