/*
 * Checks the arithmetic between an 800x600 frame and an output of another size, and the packing of
 * input values into message words. Fit works out where the frame is placed, and ToFrame and
 * ToOutput then convert points through that placement, one the reverse of the other. The key and
 * wheel checks are separate and use no mapping.
 */
#include <gtest/gtest.h>

#include "platform/FrameMapping.h"

namespace {

using platform::FrameMapping;

TEST(FrameMapping, TheFrameIsScaledToFitAndCentred) {
  struct Case {
    int width, height;
    RECT placed;
  };
  // The smaller of the two scales wins. For 1280x1024 they are 1.6 and about 1.7, so the frame is
  // 960 high and the 64 rows left over make two bars of 32. Right and bottom are exclusive.
  const Case cases[] = {
      {800, 600, {0, 0, 800, 600}},
      {1024, 768, {0, 0, 1024, 768}},
      {1280, 1024, {0, 32, 1280, 992}},   // bars above and below
      {1920, 1080, {240, 0, 1680, 1080}},  // bars left and right
      {801, 600, {0, 0, 801, 600}},       // within a pixel of the aspect: no bar
  };
  for (const Case& c : cases) {
    const FrameMapping m = FrameMapping::Fit(c.width, c.height, 800, 600);
    EXPECT_EQ(m.placed.left, c.placed.left) << c.width << "x" << c.height;
    EXPECT_EQ(m.placed.top, c.placed.top) << c.width << "x" << c.height;
    EXPECT_EQ(m.placed.right, c.placed.right) << c.width << "x" << c.height;
    EXPECT_EQ(m.placed.bottom, c.placed.bottom) << c.width << "x" << c.height;
  }
}

TEST(FrameMapping, PointerPositionsMapToFrameCoordinatesAndOutsideStaysOutside) {
  const FrameMapping m = FrameMapping::Fit(1280, 1024, 800, 600);
  struct Case {
    int x, y, frameX, frameY;
  };
  // The scale is 1.6 and the upper bar 32 high, so 640,512 gives 640/1.6 = 400 and 480/1.6 = 300.
  // Results round down, not towards zero: -1/1.6 is -0.625 and must become -1, or a point left of
  // the window would count as column 0.
  const Case cases[] = {
      {0, 32, 0, 0},       {1279, 991, 799, 599}, {640, 512, 400, 300},
      {0, 0, 0, -20},      // on the upper bar
      {-1, 32, -1, 0},     // left of the window
      {1280, 992, 800, 600},
  };
  for (const Case& c : cases) {
    const POINT f = m.ToFrame(c.x, c.y);
    EXPECT_EQ(f.x, c.frameX) << c.x << "," << c.y;
    EXPECT_EQ(f.y, c.frameY) << c.x << "," << c.y;
  }
}

// Where the output has at least a pixel per frame pixel.
TEST(FrameMapping, WarpingTheCursorLandsOnTheSameFramePixel) {
  // At a scale of 1.28, frame column 123 starts at 157.44. Output column 157 maps back to 122 and
  // 158 to 123, so ToOutput has to round up. Below a scale of 1, frame pixels share output pixels
  // and the round trip cannot hold.
  for (const auto& size : {std::pair{800, 600}, std::pair{1024, 768}, std::pair{1366, 768}, std::pair{1920, 1200}}) {
    const FrameMapping m = FrameMapping::Fit(size.first, size.second, 800, 600);
    for (POINT p : {POINT{0, 0}, POINT{799, 599}, POINT{400, 300}, POINT{123, 456}}) {
      const POINT out = m.ToOutput(p);
      const POINT back = m.ToFrame(out.x, out.y);
      EXPECT_EQ(back.x, p.x) << size.first << "x" << size.second;
      EXPECT_EQ(back.y, p.y) << size.first << "x" << size.second;
    }
  }
}

// The low word is the repeat count, always 1 here, and the scan code starts at bit 16, so 0x3E
// gives 0x003E0001. Bit 29 is Alt, bit 30 says the key was down before, and bit 31 marks a
// release, which sets bit 30 even when wasDown is false.
TEST(KeyData, BitsFollowTheWindowsLayout) {
  struct Case {
    bool wasDown, releasing, alt;
    LPARAM expected;
  };
  const Case cases[] = {
      {false, false, false, 0x00000001},
      {true, false, false, 0x40000001},              // auto-repeat
      {false, true, false, LPARAM(0xC0000001u)},      // a release was down before
      {false, false, true, 0x20000001},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MakeKeyData(0, c.wasDown, c.releasing, c.alt), c.expected);
  }
  EXPECT_EQ(MakeKeyData(0x3E, false, false, false), 0x003E0001);
  // Both halves must be read back as signed 16-bit values: -120 is stored as 0xFF88 and -5 as
  // 0xFFFB, which would otherwise come out as 65416 and 65531.
  EXPECT_EQ(GET_WHEEL_DELTA_WPARAM(MAKEWPARAM(0, -WHEEL_DELTA)), -120);
  EXPECT_EQ(GET_X_LPARAM(MAKELPARAM(-5, 7)), -5);
}

}  // namespace
