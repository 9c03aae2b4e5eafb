// The picture cache: a kept picture comes back only for the very bytes it
// was decoded from, and the cache never holds more than its budget.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "runtime/image/CImage.h"
#include "runtime/image/PictureCache.h"

namespace {

// A 32-bit picture of w x h pixels: w * 4 * h bytes of store.
std::shared_ptr<const CImage> Picture(int w, int h, COLORREF colour) {
  auto image = std::make_shared<CImage>(w, h, 32);
  image->FillRect(nullptr, colour, 255);
  return image;
}

std::vector<uint8_t> Bytes(const std::string& s) { return std::vector<uint8_t>(s.begin(), s.end()); }

TEST(PictureCache, AKeptPictureComesBackOnlyForTheSameBytes) {
  PictureCache cache;
  const auto red = Picture(10, 10, RGB(0xFF, 0, 0));
  cache.Keep("a.png", Bytes("first file"), red);
  EXPECT_EQ(cache.Find("a.png", Bytes("first file")), red);
  EXPECT_EQ(cache.Find("b.png", Bytes("first file")), nullptr);
  // The same length, one byte changed: the file was written again.
  EXPECT_EQ(cache.Find("a.png", Bytes("first filf")), nullptr);
  // The stale picture is gone, so the old bytes find nothing either.
  EXPECT_EQ(cache.Find("a.png", Bytes("first file")), nullptr);
  EXPECT_EQ(cache.Count(), 0u);
  EXPECT_EQ(cache.BytesHeld(), 0u);

  cache.Keep("a.png", Bytes("one"), red);
  const auto blue = Picture(10, 10, RGB(0, 0, 0xFF));
  cache.Keep("a.png", Bytes("two"), blue);
  EXPECT_EQ(cache.Count(), 1u);
  EXPECT_EQ(cache.Find("a.png", Bytes("two")), blue);
  cache.Forget("a.png");
  EXPECT_EQ(cache.Find("a.png", Bytes("two")), nullptr);
}

TEST(PictureCache, TheLeastRecentlyUsedGoFirstAndTheBudgetHolds) {
  // Each picture's store is 100 * 4 * 100 = 40000 bytes; three fit, four do not.
  PictureCache cache(130000);
  const auto a = Picture(100, 100, 1), b = Picture(100, 100, 2), c = Picture(100, 100, 3), d = Picture(100, 100, 4);
  cache.Keep("a", Bytes("a"), a);
  cache.Keep("b", Bytes("b"), b);
  cache.Keep("c", Bytes("c"), c);
  ASSERT_EQ(cache.Count(), 3u);
  EXPECT_EQ(cache.Find("a", Bytes("a")), a);  // a is now the most recent, b the least
  cache.Keep("d", Bytes("d"), d);
  EXPECT_EQ(cache.Count(), 3u);
  EXPECT_LE(cache.BytesHeld(), cache.Budget());
  EXPECT_EQ(cache.Find("b", Bytes("b")), nullptr);
  EXPECT_EQ(cache.Find("a", Bytes("a")), a);
  EXPECT_EQ(cache.Find("c", Bytes("c")), c);
  EXPECT_EQ(cache.Find("d", Bytes("d")), d);
}

TEST(PictureCache, APictureLargerThanTheBudgetIsNotKeptAndAHolderKeepsItsPicture) {
  PictureCache cache(50000);
  cache.Keep("big", Bytes("big"), Picture(200, 100, 5));
  EXPECT_EQ(cache.Count(), 0u);
  EXPECT_EQ(cache.Find("big", Bytes("big")), nullptr);

  std::shared_ptr<const CImage> held = Picture(100, 100, RGB(0, 0x80, 0));
  cache.Keep("small", Bytes("s"), held);
  held = cache.Find("small", Bytes("s"));
  cache.Keep("other", Bytes("o"), Picture(100, 100, 6));  // pushes "small" out
  EXPECT_EQ(cache.Find("small", Bytes("s")), nullptr);
  ASSERT_TRUE(held && held->IsValid());
  EXPECT_EQ(held->GetPixelRaw(50, 50) & 0xFFFFFFu, 0x008000u);
}

}  // namespace
