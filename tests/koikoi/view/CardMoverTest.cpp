// Flying cards: steps per game speed, the 50-ms step clock, slots and layers.
#include "koikoi/view/CardMover.h"

#include <gtest/gtest.h>

#include "koikoi/view/KoikoiTable.h"
#include "runtime/display/DirtyRectList.h"
#include "runtime/display/LayerList.h"
#include "tests/koikoi/view/TableFixture.h"

namespace {

using namespace table_fixture;

class MoverTest : public ::testing::Test {
 protected:
  MoverTest() { list.SetDirtyRectList(&dirty); }

  // Lets ticks pass on the mover clock, then runs one frame's update.
  bool Frame(uint32_t ticks) {
    clock.store(clock.load() + ticks);
    return movers.UpdateCardMovers();
  }
  // 50-ms steps (one per frame) until the mover's slot is free; -1 past limit.
  int StepsToFinish(int limit = 50) {
    for (int step = 1; step <= limit; ++step) {
      Frame(CardMover::kTicksPerStep);
      if (movers.InFlight() == 0) return step;
    }
    return -1;
  }

  SysArchive archive;
  DirtyRectList dirty;
  LayerList list;
  KoikoiTable table;
  Clock clock{0};
  CardMovers movers{table, &list, clock};
};

TEST_F(MoverTest, StepsToTheEndByGameSpeed) {
  struct Case {
    int speed;
    bool faster;
    int steps;
  };
  const Case cases[] = {
      {.speed = 0, .faster = false, .steps = 1},
      {.speed = 1, .faster = false, .steps = 3},  // 0.35, 0.6125, 1.07
      {.speed = 2, .faster = false, .steps = 6},  // 0.15 ... 1.14
      {.speed = 1, .faster = true, .steps = 3},   // 0.525, 0.92, 1.61
      {.speed = 2, .faster = true, .steps = 5},   // 0.225 ... 1.14
      // Speeds outside 0..2 move as speed 2 instead of never arriving.
      {.speed = 5, .faster = false, .steps = 6},
      {.speed = -1, .faster = false, .steps = 6},
      {.speed = 3, .faster = true, .steps = 5},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(movers.StartCardMove(8, 512, 80, 216, CFuda(1, 0), c.faster, static_cast<KoikoiGameSpeed>(c.speed)));
    EXPECT_EQ(StepsToFinish(), c.steps) << "speed " << c.speed << " faster " << c.faster;
    movers.Clear();
  }
}

// The game asks for a flight without a speed: the movers read theirs at
// each start, so a speed changed during the match counts from the next card.
TEST_F(MoverTest, AFlightTheGameAsksForGoesAtTheSpeedReadAtItsStart) {
  struct Case {
    int speed;
    int steps;
  };
  int speed = 0;
  CardMovers paced(table, &list, clock, [&speed] { return static_cast<KoikoiGameSpeed>(speed); });
  KoikoiCardMotion& motion = paced;
  for (const Case c : {Case{.speed = 1, .steps = 3}, Case{.speed = 0, .steps = 1}, Case{.speed = 2, .steps = 6}}) {
    SCOPED_TRACE(c.speed);
    speed = c.speed;
    ASSERT_TRUE(motion.StartCardMove(8, 512, 80, 216, CFuda(1, 0), false));
    int taken = 0;
    while (paced.InFlight() > 0 && taken < 50) {
      clock.store(clock.load() + CardMover::kTicksPerStep);
      paced.UpdateCardMovers();
      ++taken;
    }
    EXPECT_EQ(taken, c.steps);
  }
  // Without a speed to read a flight goes at full speed, faster included.
  KoikoiCardMotion& unpaced = movers;
  ASSERT_TRUE(unpaced.StartCardMove(8, 512, 80, 216, CFuda(1, 0), true));
  EXPECT_EQ(StepsToFinish(), 5);
}

TEST_F(MoverTest, CardFollowsTheScaleTruncatedTowardZero) {
  ASSERT_TRUE(movers.StartCardMove(100, 100, 110, 90, CFuda(2, 0), false, KoikoiGameSpeed::kHalf));
  const CardMover* mover = movers.Slot(0);
  ASSERT_NE(mover, nullptr);
  EXPECT_EQ(mover->Current().x, 100);
  EXPECT_EQ(mover->CardLayer().priority, 10108);
  EXPECT_FALSE(Frame(CardMover::kTicksPerStep));
  // s = 0.35: 10 * 0.35 = 3.5 -> 3, -10 * 0.35 = -3.5 -> -3.
  EXPECT_EQ(mover->Current().x, 103);
  EXPECT_EQ(mover->Current().y, 97);
  EXPECT_EQ(mover->CardLayer().position.x, 103);
  EXPECT_EQ(mover->CardLayer().position.y, 97);
  EXPECT_FALSE(Frame(CardMover::kTicksPerStep));
  // s = 0.6125: 6.125 -> 6.
  EXPECT_EQ(mover->Current().x, 106);
  EXPECT_EQ(mover->Current().y, 94);
}

// The first scale of a flight: 1.0, 0.2 and 0.1 at the quarter, half and full
// speeds, half as much again for a faster card.
TEST_F(MoverTest, AFasterCardStartsAtHalfAsMuchScaleAgain) {
  struct Case {
    KoikoiGameSpeed speed;
    bool faster;
    double scale;
  };
  for (const Case c : {Case{KoikoiGameSpeed::kFull, false, 0.1}, Case{KoikoiGameSpeed::kFull, true, 0.15},
                       Case{KoikoiGameSpeed::kHalf, false, 0.2}, Case{KoikoiGameSpeed::kHalf, true, 0.3},
                       Case{KoikoiGameSpeed::kQuarter, true, 1.5}}) {
    SCOPED_TRACE(testing::Message() << "speed " << SpeedNumber(c.speed) << " faster " << c.faster);
    ASSERT_TRUE(movers.StartCardMove(0, 0, 100, 0, CFuda(3, 0), c.faster, c.speed));
    EXPECT_DOUBLE_EQ(movers.Slot(0)->Scale(), c.scale);
    movers.Clear();
  }
}

TEST_F(MoverTest, TicksCarryOverBetweenFramesAndLateFramesCatchUp) {
  ASSERT_TRUE(movers.StartCardMove(0, 0, 100, 0, CFuda(3, 0), false, KoikoiGameSpeed::kFull));
  EXPECT_EQ(movers.InFlight(), 1);
  const CardMover* mover = movers.Slot(0);
  Frame(3);  // no whole step yet
  EXPECT_EQ(mover->Scale(), 0.1);
  EXPECT_EQ(mover->Current().x, 0);
  Frame(3);  // 6 ticks: one step, one tick left over
  EXPECT_DOUBLE_EQ(mover->Scale(), 0.15);
  Frame(4);  // 1 + 4: another step
  EXPECT_DOUBLE_EQ(mover->Scale(), 0.225);
  // One slow frame of 100 ms takes two steps at once.
  Frame(10);
  EXPECT_DOUBLE_EQ(mover->Scale(), 0.50625);
  EXPECT_EQ(mover->Current().x, 50);
  // Steps past the end are dropped; the mover finishes on its last step.
  EXPECT_FALSE(Frame(1000));
  EXPECT_EQ(movers.InFlight(), 0);
  EXPECT_TRUE(Frame(5));
}

TEST_F(MoverTest, SpeedZeroShowsTheCardAtTheEndFromTheStart) {
  ASSERT_TRUE(movers.StartCardMove(204, 258, 590, 499, CFuda(4, 0), false, KoikoiGameSpeed::kQuarter));
  EXPECT_EQ(movers.Slot(0)->Current().x, 590);
  EXPECT_EQ(movers.Slot(0)->CardLayer().position.y, 499);
  EXPECT_FALSE(Frame(5));  // the last mover finished in this update: still false
  EXPECT_TRUE(Frame(5));
}

TEST_F(MoverTest, FourSlotsEachWithItsLayer) {
  for (int i = 0; i < CardMovers::kSlots; ++i)
    ASSERT_TRUE(movers.StartCardMove(0, 0, 100 * i, 0, CFuda(i + 1, 0), false, KoikoiGameSpeed::kFull)) << i;
  EXPECT_FALSE(movers.StartCardMove(0, 0, 10, 10, CFuda(9, 0), false, KoikoiGameSpeed::kFull));
  ASSERT_EQ(list.Count(), 4u);
  for (int i = 0; i < CardMovers::kSlots; ++i) {
    EXPECT_EQ(list.At(size_t(i))->priority, 10108 + i);
    EXPECT_EQ(movers.Slot(i)->CardLayer().alpha, 255);
    EXPECT_TRUE(movers.Slot(i)->CardLayer().shown) << i;
    EXPECT_TRUE(movers.Slot(i)->CardLayer().blend) << i;
  }
  // The card is drawn face up with its cell at the image's corner.
  CFuda hidden(3, 2);
  movers.Clear();
  ASSERT_TRUE(movers.StartCardMove(0, 0, 10, 10, hidden, false, KoikoiGameSpeed::kFull));
  const CImage& image = movers.Slot(0)->Image();
  EXPECT_EQ(image.Width(), kCardW);
  EXPECT_EQ(image.GetPixelRaw(1, 1), CardPixel(2, 2, 1, 1));
  // A finished mover leaves the display list.
  StepsToFinish();
  EXPECT_EQ(list.Count(), 0u);
}

TEST_F(MoverTest, StartingResetsTheMoverClock) {
  clock.store(1234);
  ASSERT_TRUE(movers.StartCardMove(0, 0, 10, 10, CFuda(1, 0), false, KoikoiGameSpeed::kHalf));
  EXPECT_EQ(clock.load(), 0u);
  EXPECT_TRUE(movers.Slot(0) != nullptr);
}

// A card picture too small for its cells counts as missing: the card that
// flies is a cell of the blank picture, and it lands.
TEST(MoverWithoutPicture, ACardPictureTooSmallForItsCellsFliesABlankCard) {
  auto pictures = FixturePictures();
  pictures["card.png"] = EncodePng(12, 3, [](int, int) { return Pixel(1, 1, 1); });
  SysArchive archive(pictures);
  KoikoiTable table;
  Clock clock{0};
  CardMovers movers(table, nullptr, clock);
  ASSERT_TRUE(movers.StartCardMove(0, 0, 10, 10, CFuda(1, 0), false, KoikoiGameSpeed::kQuarter));
  ASSERT_NE(movers.Slot(0), nullptr);
  EXPECT_EQ(movers.Slot(0)->CardLayer().image->Width(), 800 / 13);
  EXPECT_EQ(movers.Slot(0)->CardLayer().image->Height(), 600 / 4);
  clock.store(5);
  EXPECT_FALSE(movers.UpdateCardMovers());
  EXPECT_EQ(movers.InFlight(), 0);
  EXPECT_TRUE(movers.UpdateCardMovers());
}

}  // namespace
