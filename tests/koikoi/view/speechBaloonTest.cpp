// The speech balloon on the balloon clock: how many 3-tick steps it takes to
// open, stay and close, what a step draws, and what closing early does.
#include "koikoi/view/speechBaloon.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "runtime/base/Clocks.h"
#include "runtime/display/Layer.h"
#include "runtime/image/CImage.h"
#include "tests/koikoi/view/KoikoiSceneWorld.h"

namespace {

using koikoi_view_test::KoikoiSceneWorld;
using State = speechBaloon::State;

constexpr int kWidth = 100, kHeight = 40;
constexpr COLORREF kWords = RGB(250, 240, 10);

class BalloonTest : public ::testing::Test {
 protected:
  BalloonTest() {
    CImage picture(kWidth, kHeight, 32);
    const RECT all{0, 0, kWidth, kHeight};
    picture.FillRect(&all, kWords, 255);
    world.WritePicture("yu-fd_sys01-0003.png", picture);
  }
  std::unique_ptr<speechBaloon> Make(bool timed) {
    return std::make_unique<speechBaloon>(385, 188, "yu-fd_sys01-0003.png", 0, timed);
  }
  // One step later on the clock; the first Update needs no wait.
  bool Step(speechBaloon& balloon) {
    world.Advance(speechBaloon::kStepTicks);
    return balloon.Update();
  }
  // Steps until the state changes; the number of steps taken.
  int StepsUntilLeaving(speechBaloon& balloon, State state, bool first = false) {
    int steps = 0;
    if (first) {
      balloon.Update();
      ++steps;
    }
    while (balloon.GetState() == state && steps < 1000) {
      Step(balloon);
      ++steps;
    }
    return steps;
  }
  KoikoiSceneWorld world;
};

// The frame's alpha at a point: whether the words are drawn there.
bool Drawn(const speechBaloon& balloon, int x, int y) { return (balloon.Frame()->GetPixel(x, y) >> 24) != 0; }

TEST_F(BalloonTest, ATimedBalloonOpensInTwelveStepsStaysThirtyAndClosesInSeven) {
  auto balloon = Make(true);
  ASSERT_TRUE(balloon->IsLoaded());
  EXPECT_EQ(balloon->GetState(), State::kCreated);
  // 0.01 x 1.5^11 is below 1, 0.01 x 1.5^12 above.
  int steps = 0;
  balloon->Update();
  ++steps;
  EXPECT_EQ(balloon->GetState(), State::kOpening);
  while (balloon->GetState() == State::kOpening && steps < 100) {
    EXPECT_NEAR(balloon->Scale(), 0.01 * std::pow(1.5, steps), 1e-9);
    Step(*balloon);
    ++steps;
  }
  EXPECT_EQ(steps, 12);
  EXPECT_EQ(balloon->GetState(), State::kOpen);
  EXPECT_EQ(balloon->Scale(), 1.0);
  EXPECT_EQ(balloon->Hold(), 30);
  EXPECT_EQ(StepsUntilLeaving(*balloon, State::kOpen), 30);
  EXPECT_EQ(balloon->GetState(), State::kClosing);
  // Closing halves the scale from 1: below 0.01 after the seventh step.
  steps = 0;
  bool closed = false;
  while (!closed && steps < 100) {
    closed = Step(*balloon);
    ++steps;
  }
  EXPECT_EQ(steps, 7);
  EXPECT_EQ(balloon->GetState(), State::kClosed);
  EXPECT_EQ(balloon->Scale(), 0.01);
}

TEST_F(BalloonTest, FewerThanThreeTicksDoNothingAndMissedStepsAreCaughtUpToTheNextState) {
  auto balloon = Make(true);
  balloon->Update();
  world.Advance(2);
  balloon->Update();
  EXPECT_NEAR(balloon->Scale(), 0.015, 1e-9);
  // One tick more makes the step; 7 ticks more make two and leave one over.
  world.Advance(1);
  balloon->Update();
  EXPECT_NEAR(balloon->Scale(), 0.01 * std::pow(1.5, 2), 1e-9);
  world.Advance(7);
  balloon->Update();
  EXPECT_NEAR(balloon->Scale(), 0.01 * std::pow(1.5, 4), 1e-9);
  world.Advance(2);
  balloon->Update();
  EXPECT_NEAR(balloon->Scale(), 0.01 * std::pow(1.5, 5), 1e-9);
  // A long pause: the opening ends, and the call stops at the open state.
  world.Advance(300);
  balloon->Update();
  EXPECT_EQ(balloon->GetState(), State::kOpen);
  EXPECT_EQ(balloon->Hold(), 30);
}

TEST_F(BalloonTest, TheWordsGrowOutOfTheRightEdgeCentredInHeight) {
  auto balloon = Make(false);
  balloon->Update();
  for (int i = 0; i < 8; ++i) Step(*balloon);
  // Step 9: scale 0.01 x 1.5^9 = 0.384..., 38 of 100 wide and 15 of 40 high,
  // from (62, 12) to (100, 27).
  ASSERT_NEAR(balloon->Scale(), 0.384433, 1e-6);
  EXPECT_TRUE(Drawn(*balloon, 62, 12));
  EXPECT_TRUE(Drawn(*balloon, 99, 26));
  EXPECT_FALSE(Drawn(*balloon, 61, 20));
  EXPECT_FALSE(Drawn(*balloon, 80, 11));
  EXPECT_FALSE(Drawn(*balloon, 80, 27));
  StepsUntilLeaving(*balloon, State::kOpening);
  EXPECT_TRUE(Drawn(*balloon, 0, 0));
  EXPECT_TRUE(Drawn(*balloon, kWidth - 1, kHeight - 1));
  // Closing clears what the larger step drew.
  balloon->Close();
  balloon->Update();
  EXPECT_EQ(balloon->Scale(), 0.5);
  EXPECT_FALSE(Drawn(*balloon, 0, 0));
  EXPECT_TRUE(Drawn(*balloon, 50, 10));
  EXPECT_FALSE(Drawn(*balloon, 49, 10));
  EXPECT_FALSE(Drawn(*balloon, 50, 9));
}

TEST_F(BalloonTest, AnUntimedBalloonStaysUntilClosedThenShrinksFromFullSizeInSevenSteps) {
  auto balloon = Make(false);
  EXPECT_EQ(StepsUntilLeaving(*balloon, State::kCreated, true), 1);
  StepsUntilLeaving(*balloon, State::kOpening);
  world.Advance(3000);
  EXPECT_FALSE(balloon->Update());
  EXPECT_EQ(balloon->GetState(), State::kOpen);
  balloon->Close();
  EXPECT_EQ(balloon->GetState(), State::kCloseRequested);
  EXPECT_EQ(balloonClocks[0].load(), 0u);
  int steps = 1;
  bool closed = balloon->Update();
  while (!closed && steps < 100) {
    closed = Step(*balloon);
    ++steps;
  }
  EXPECT_EQ(steps, 7);
  // Closing again changes nothing.
  balloon->Close();
  EXPECT_EQ(balloon->GetState(), State::kClosed);
}

TEST_F(BalloonTest, ClosingWhileItOpensShrinksFromFullSize) {
  auto balloon = Make(true);
  balloon->Update();
  Step(*balloon);
  balloon->Close();
  EXPECT_EQ(balloon->Scale(), 1.0);
  balloon->Update();
  EXPECT_EQ(balloon->GetState(), State::kClosing);
  EXPECT_EQ(balloon->Scale(), 0.5);
}

TEST_F(BalloonTest, TheLayerSitsAtTheBalloonPointAndLeavesWithTheBalloon) {
  auto balloon = Make(true);
  Layer* layer = balloon->GetLayer();
  ASSERT_NE(layer, nullptr);
  EXPECT_EQ(layer->priority, 10209);
  EXPECT_EQ(layer->alpha, 230);
  EXPECT_TRUE(layer->shown);
  EXPECT_TRUE(layer->blend);
  EXPECT_EQ(layer->position.x, 385);
  EXPECT_EQ(layer->position.y, 188);
  EXPECT_NE(world.Layers().Find(layer), world.Layers().Count());
  world.TakeLog();
  balloon.reset();
  EXPECT_EQ(world.Layers().Count(), 0u);
  EXPECT_TRUE(world.Logged("speechBaloon::~speechBaloon() : deleted message yu-fd_sys01-0003.png"));
}

TEST_F(BalloonTest, ABalloonStartsItsClockAtZero) {
  SetClock(balloonClocks[0], 500);
  auto balloon = Make(true);
  EXPECT_EQ(balloonClocks[0].load(), 0u);
  // Indexes past the four balloon clocks run on the idle clock.
  SetClock(koikoiIdleClock, 500);
  speechBaloon other(0, 0, "yu-fd_sys01-0003.png", 4, true);
  EXPECT_EQ(koikoiIdleClock.load(), 0u);
}

TEST_F(BalloonTest, AMissingPictureLeavesNoBalloon) {
  speechBaloon balloon(385, 188, "missing.png", 0, true);
  EXPECT_FALSE(balloon.IsLoaded());
  EXPECT_EQ(balloon.GetLayer(), nullptr);
  EXPECT_EQ(world.Layers().Count(), 0u);
  EXPECT_TRUE(balloon.Update());
}

}  // namespace
