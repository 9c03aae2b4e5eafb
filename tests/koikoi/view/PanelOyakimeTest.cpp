// The dealer ceremony on its own, frame by frame with a manual clock and
// scripted clicks: which card goes where, who deals, the opponent's poses and
// lines, the ways a click cuts a wait, the pull-apart or a voice, and a
// ceremony without pictures.
#include "koikoi/view/PanelOyakime.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <thread>

#include "koikoi/rules/KoikoiOpponents.h"
#include "koikoi/view/AnimationSprite.h"
#include "koikoi/view/KoikoiTable.h"
#include "runtime/base/Clocks.h"
#include "runtime/display/DirtyRectList.h"
#include "tests/koikoi/view/KoikoiSceneWorld.h"
#include "tests/support/PixelChecks.h"
#include "tests/support/PngFixtures.h"
#include "tests/support/SoundTestSupport.h"

namespace {

using pixel_checks::Rgb;
constexpr auto Near = pixel_checks::NearColour;

using koikoi_view_test::KoikoiSceneWorld;
using Step = PanelOyakime::Step;
using Dealer = PanelOyakime::Dealer;

constexpr int kCardWidth = 50, kCardHeight = 72;
constexpr int kMonthWidth = 40, kMonthHeight = 20;
constexpr int kPanelWidth = 450, kPanelHeight = 432;
// The panel is centred on the screen.
constexpr int kPanelX = (800 - kPanelWidth) / 2, kPanelY = (600 - kPanelHeight) / 2;
constexpr int kYu = 1;
// Card n is of month n / 4 + 1.
constexpr int kJanuary = 0, kMarch = 8, kNovemberBright = 40, kNovemberAnimal = 41, kDecember = 44;

COLORREF CardColour(int index) { return RGB(uint8_t(10 + (index / 4) * 15), uint8_t(20 + (index % 4) * 40), 200); }
COLORREF MonthColour(int month) { return RGB(250, uint8_t(month * 18), 9); }
// Bright enough that a darkened back shows; the shadow cell opaque, so a
// shadow drawn where none belongs shows too.
constexpr COLORREF kBack = RGB(120, 60, 30);
constexpr COLORREF kShadowCell = RGB(1, 200, 1);
constexpr COLORREF kFrame = RGB(250, 250, 250);
// The ceremony's waits in ticks: after the turn, after each of the five
// pull-apart steps, after the labels, when finished.
constexpr uint32_t kTurnWait = 50, kStepWait = 10, kLabelWait = 50, kFinishedWait = 100;
constexpr int kSteps = 5;
constexpr COLORREF kFirstPose = RGB(200, 0, 0), kSecondPose = RGB(0, 0, 200);


class PanelOyakimeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    CImage p(13 * kCardWidth, 4 * kCardHeight, 32);
    for (int index = 0; index < 48; ++index) Fill(p, (index / 4) * kCardWidth, (index % 4) * kCardHeight,
                                                  kCardWidth, kCardHeight, CardColour(index));
    Fill(p, 12 * kCardWidth, 0, kCardWidth, kCardHeight, kBack);
    Fill(p, 12 * kCardWidth, 3 * kCardHeight, kCardWidth, kCardHeight, kShadowCell);
    world.WritePicture("card.png", p);
    // The selection frame: a border of its own colour, clear inside.
    CImage frame(kCardWidth, kCardHeight, 32);
    frame.Clear();
    for (const RECT& edge : {RECT{0, 0, kCardWidth, 2}, RECT{0, kCardHeight - 2, kCardWidth, kCardHeight},
                             RECT{0, 0, 2, kCardHeight}, RECT{kCardWidth - 2, 0, kCardWidth, kCardHeight}})
      frame.FillRect(&edge, kFrame, 255);
    world.WritePicture("cardSelect.png", frame);
    CImage months(kMonthWidth, 12 * kMonthHeight, 32);
    for (int m = 1; m <= 12; ++m) Fill(months, 0, (m - 1) * kMonthHeight, kMonthWidth, kMonthHeight, MonthColour(m));
    world.WritePicture("month.png", months);
    CImage panel(kPanelWidth, kPanelHeight, 32);
    Fill(panel, 0, 0, kPanelWidth, kPanelHeight, RGB(20, 90, 20));
    world.WritePicture("oyakime.png", panel);
    // The mechanics need no voices; the tests of the lines turn them on.
    world.Settings().muteVoice = true;
    table = std::make_unique<KoikoiTable>();
    SetClock(koikoiWaitCounter, 0);
  }
  void TearDown() override {
    panel.reset();
    table.reset();
    SetClock(koikoiWaitCounter, 0);
  }
  static void Fill(CImage& image, int x, int y, int w, int h, COLORREF colour) {
    const RECT r{x, y, x + w, y + h};
    image.FillRect(&r, colour, 255);
  }
  void WritePoses(int opponent = kYu, bool secondPose = true) {
    CImage pose(200, 400, 32);
    Fill(pose, 0, 0, 200, 400, kFirstPose);
    world.WriteStanding(koikoi_opponents::StandingPicture(opponent, 0), pose);
    if (!secondPose) return;
    CImage second(220, 380, 32);
    Fill(second, 0, 0, 220, 380, kSecondPose);
    world.WriteStanding(koikoi_opponents::StandingPicture(opponent, 1), second);
  }
  // Mono tones at 44100 Hz under every voice name of the ceremony's lines.
  void WriteVoices(int opponent, double seconds) {
    const std::vector<uint8_t> ogg = sound_test::EncodeOgg(44100, 1, sound_test::Tone(44100, 1, 440.0, 0.5, seconds));
    for (int line : {2, 3, 4})
      for (int v = 0; v < 3; ++v) world.WriteFile("voice", koikoi_opponents::VoiceName(opponent, line, v), ogg);
  }
  PanelOyakime& Make(int first, int second, int opponent = kYu) {
    panel = std::make_unique<PanelOyakime>(*table, opponent, random, CFuda(first), CFuda(second));
    return *panel;
  }
  // A press and a release at a screen point.
  void Click(int x, int y) {
    panel->OnMouseAction(x, y, 1, false);
    panel->OnMouseAction(x, y, 0, false);
  }
  void ClickCard(int i) {
    const Rectangle r = panel->CardScreenRect(i);
    panel->OnMouseAction(r.left + 5, r.top + 5, 0, true);
    Click(r.left + 5, r.top + 5);
  }
  // A point of the panel on neither card.
  void ClickOutside() { Click(kPanelX + 10, kPanelY + 10); }
  // One tick of the clock and of the sound heard.
  void Tick() {
    world.Advance(1);
    world.Sound().Render(441);
  }
  // Frames of a tick each, until the step is reached.
  // Frames while a voice plays are not counted: the voice ends in real time,
  // which a loaded machine stretches; a generous bound still ends the loop.
  bool VoiceHoldsTheFrame(std::chrono::steady_clock::time_point giveUp) {
    if (panel->Sprite() == nullptr || !panel->Sprite()->IsPlaying()) return false;
    if (std::chrono::steady_clock::now() > giveUp) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return true;
  }
  bool RunTo(Step step, int maxFrames = 2000) {
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    for (int i = 0; i < maxFrames;) {
      if (panel->State() == step) return true;
      panel->IsFinished();
      Tick();
      if (!VoiceHoldsTheFrame(giveUp)) ++i;
    }
    return panel->State() == step;
  }
  bool RunToEnd(int maxFrames = 2000) {
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    for (int i = 0; i < maxFrames;) {
      if (panel->IsFinished()) return true;
      Tick();
      if (!VoiceHoldsTheFrame(giveUp)) ++i;
    }
    return false;
  }
  uint32_t Wait() const { return koikoiWaitCounter.load(); }
  const Layer* LayerAt(int32_t priority) {
    LayerList& list = world.Layers();
    for (size_t i = 0; i < list.Count(); ++i)
      if (list.At(i)->priority == priority) return list.At(i);
    return nullptr;
  }
  const CImage& Overlay() { return *panel->OverlayLayer().image; }
  // The overlay's colour at the middle of card i's present place.
  uint32_t CardAt(int i) {
    const Rectangle r = panel->CardScreenRect(i);
    return Rgb(Overlay(), r.left - kPanelX + kCardWidth / 2, r.top - kPanelY + kCardHeight / 2);
  }
  static std::set<std::string> Variants(int opponent, int line) {
    std::set<std::string> names;
    for (int v = 0; v < 3; ++v) names.insert(koikoi_opponents::VoiceName(opponent, line, v));
    return names;
  }

  KoikoiSceneWorld world;
  koikoi_view_test::ReplayRandom random{7};
  std::unique_ptr<KoikoiTable> table;
  std::unique_ptr<PanelOyakime> panel;
};

// The panel at 10109, the overlay with the cards at 10110 and, until a card
// is chosen, the card buttons' layer at 10111, all opaque at the panel's place.
TEST_F(PanelOyakimeTest, TheCardButtonsLieOneLayerAboveTheOverlayUntilACardIsChosen) {
  PanelOyakime& p = Make(kMarch, kJanuary);
  EXPECT_EQ(p.GetLayer().priority, 10109);
  const Layer* overlay = LayerAt(10110);
  ASSERT_NE(overlay, nullptr);
  EXPECT_EQ(overlay->image, &Overlay());
  const Layer* buttons = LayerAt(10111);
  ASSERT_NE(buttons, nullptr);
  for (const Layer* layer : {overlay, buttons}) {
    EXPECT_EQ(layer->position.x, kPanelX);
    EXPECT_EQ(layer->position.y, kPanelY);
    EXPECT_EQ(layer->alpha, 255);
    EXPECT_TRUE(layer->blend);
    EXPECT_TRUE(layer->shown);
  }
  EXPECT_EQ(LayerAt(10112), nullptr);
  ClickCard(0);
  p.IsFinished();
  EXPECT_EQ(LayerAt(10111), nullptr) << "the buttons leave with the choice";
  EXPECT_NE(LayerAt(10110), nullptr);
}

TEST_F(PanelOyakimeTest, ClickingCardOneMovesItLeftAndCardZeroRightAndThePlayerHoldsCardOne) {
  PanelOyakime& p = Make(kMarch, kJanuary);
  EXPECT_EQ(CardAt(0), kBack) << "face down until a card is chosen";
  EXPECT_EQ(CardAt(1), kBack);
  EXPECT_FALSE(p.IsFinished());
  ASSERT_EQ(p.State(), Step::kChoose);
  ClickCard(1);
  EXPECT_TRUE(world.Logged("PanelOyakime::HandleMouseClicked( 1 ) is called."));
  EXPECT_EQ(p.GetChoice(), PanelOyakime::Choice::kSecond);
  EXPECT_EQ(p.PendingClicks(), 0) << "a click on a card is the card's, not a pending click";

  p.IsFinished();
  EXPECT_EQ(p.State(), Step::kPullApart);
  EXPECT_FALSE(p.ButtonsAdded());
  EXPECT_EQ(Wait(), kTurnWait);
  EXPECT_EQ(CardAt(0), CardColour(kMarch)) << "both turned where they lay";
  EXPECT_EQ(CardAt(1), CardColour(kJanuary));

  // One step of 32 pixels per wait of 10 ticks, five of them.
  for (int step = 1; step <= kSteps; ++step) {
    world.Advance(Wait());
    p.IsFinished();
    EXPECT_EQ(p.PullApartSteps(), step);
    EXPECT_EQ(Wait(), kStepWait);
    EXPECT_EQ(p.CardScreenRect(1).left, kPanelX + 240 - 32 * step);
    EXPECT_EQ(p.CardScreenRect(0).left, kPanelX + 240 + 32 * step);
  }
  EXPECT_EQ(p.State(), Step::kLabels);
  EXPECT_EQ(p.CardScreenRect(1).left, kPanelX + 80);
  EXPECT_EQ(p.CardScreenRect(0).left, kPanelX + 400);
  EXPECT_EQ(CardAt(1), CardColour(kJanuary));
  EXPECT_EQ(CardAt(0), CardColour(kMarch));
  // Nothing of a card is left where the cards started.
  EXPECT_EQ(Overlay().GetPixel(240 + kCardWidth / 2, 120 + kCardHeight / 2) >> 24, 0u);

  world.Advance(Wait());
  p.IsFinished();
  EXPECT_EQ(p.State(), Step::kDecide);
  EXPECT_EQ(p.Result(), std::nullopt) << "no dealer before the step that decides";
  // Each slot's label shows the month of the card that started there.
  EXPECT_PRED2(Near, Rgb(Overlay(), 200 + 5, 140 + 5), MonthColour(3));
  EXPECT_PRED2(Near, Rgb(Overlay(), 200 + 5, 380 + 5), MonthColour(1));

  ASSERT_TRUE(RunToEnd());
  EXPECT_EQ(p.Result(), Dealer::kPlayer) << "the player's January is earlier than March";
  EXPECT_EQ(p.Card(0).index, kJanuary) << "the player's card comes first once decided";
  EXPECT_TRUE(world.Logged("親: 0 (0:player, 1:npc)"));
  EXPECT_EQ(Wait(), kFinishedWait);
}

// On screen: the panel picture with the cards over it, and what changes is
// marked for the next present.
TEST_F(PanelOyakimeTest, TheCardsShowOverThePanelAndEachChangeIsMarkedDirty) {
  PanelOyakime& p = Make(kMarch, kJanuary);
  p.IsFinished();
  auto shown = world.Compose();
  EXPECT_PRED2(Near, Rgb(*shown, kPanelX + 10, kPanelY + 10), RGB(20, 90, 20)) << "the panel between the cards";
  EXPECT_PRED2(Near, Rgb(*shown, kPanelX + 240 + kCardWidth / 2, kPanelY + 120 + kCardHeight / 2), kBack);
  ClickCard(0);
  world.Dirty().Reset();
  p.IsFinished();
  ASSERT_EQ(p.State(), Step::kPullApart);
  shown = world.Compose();
  EXPECT_PRED2(Near, Rgb(*shown, kPanelX + 240 + kCardWidth / 2, kPanelY + 120 + kCardHeight / 2), CardColour(kMarch));
  EXPECT_PRED2(Near, Rgb(*shown, kPanelX + 240 + kCardWidth / 2, kPanelY + 360 + kCardHeight / 2), CardColour(kJanuary));
  EXPECT_PRED2(Near, Rgb(*shown, kPanelX + 10, kPanelY + 10), RGB(20, 90, 20));
  // Face up plainly: no frame at the edge, no shadow beside.
  EXPECT_PRED2(Near, Rgb(*shown, kPanelX + 240, kPanelY + 120 + kCardHeight / 2), CardColour(kMarch));
  EXPECT_EQ(Overlay().GetPixel(240 + kCardWidth + 1, 120 + kCardHeight + 1) >> 24, 0u);
  // A step of the pull-apart marks where each card was and where it is now.
  world.Advance(Wait());
  world.Dirty().Reset();
  p.IsFinished();
  ASSERT_EQ(p.PullApartSteps(), 1);
  const DirtyRectList& dirty = world.Dirty();
  auto covered = [&](int x, int y) {
    for (int i = 0; i < dirty.Count(); ++i) {
      const RECT& r = dirty.Rect(i);
      if (dirty.IsValid(i) && r.left <= x && x < r.right && r.top <= y && y < r.bottom) return true;
    }
    return dirty.IsFull();
  };
  for (const Rectangle& card : {p.CardScreenRect(0), p.CardScreenRect(1)})
    EXPECT_TRUE(covered(card.left + 1, card.top + 1)) << card.left << "," << card.top;
  EXPECT_TRUE(covered(kPanelX + 240 + kCardWidth - 1, kPanelY + 120 + 1)) << "where card 0 lay";
}

// The panel picture is opaque wherever its file is clear; the backs lie
// without shadow, and the card under the pointer shows its back lit, not
// darkened.
TEST_F(PanelOyakimeTest, AnOpaquePanelWithPlainBacksThatLightUnderThePointer) {
  CImage panel(kPanelWidth, kPanelHeight, 32);
  Fill(panel, 0, 0, kPanelWidth, kPanelHeight, RGB(20, 90, 20));
  const RECT clear{0, 0, 20, 20};
  panel.FillRect(&clear, RGB(20, 90, 20), 0);
  world.WritePicture("oyakime.png", panel);
  PanelOyakime& p = Make(kMarch, kJanuary);
  EXPECT_EQ(p.GetImage().GetPixelRaw(5, 5) >> 24, 255u) << "loaded without its transparency";
  for (int i = 0; i < 2; ++i) {
    const Rectangle r = p.CardScreenRect(i);
    EXPECT_EQ(Overlay().GetPixel(r.right - kPanelX + 1, r.bottom - kPanelY + 1) >> 24, 0u) << "no shadow";
  }
  const Rectangle card = p.CardScreenRect(0);
  auto shown = world.Compose();
  EXPECT_PRED2(Near, Rgb(*shown, card.left, card.top + kCardHeight / 2), kBack) << "no frame before the pointer";
  p.OnMouseAction(card.left + 10, card.top + 10, 0, true);
  shown = world.Compose();
  EXPECT_PRED2(Near, Rgb(*shown, card.left + kCardWidth / 2, card.top + kCardHeight / 2), kBack);
  EXPECT_PRED2(Near, Rgb(*shown, card.left, card.top + kCardHeight / 2), kFrame) << "framed under the pointer";
  EXPECT_PRED2(Near, Rgb(*shown, card.left + kCardWidth / 2, card.top), kFrame);
  const Rectangle other = p.CardScreenRect(1);
  EXPECT_PRED2(Near, Rgb(*shown, other.left, other.top + kCardHeight / 2), kBack);
}

TEST_F(PanelOyakimeTest, MarchAgainstJanuaryTheOpponentDealsInItsSecondPoseWithLineFour) {
  WritePoses();
  WriteVoices(kYu, 0.3);
  world.Settings().muteVoice = false;
  PanelOyakime& p = Make(kMarch, kJanuary);
  ASSERT_NE(p.Sprite(), nullptr);
  EXPECT_EQ(p.Sprite()->PictureName(), "kksYu1.png");
  EXPECT_EQ(p.Sprite()->GetX() + p.Sprite()->GetWidth(), 800) << "right edge on the screen's";
  EXPECT_EQ(p.Sprite()->GetY() + p.Sprite()->GetHeight(), 600) << "bottom edge on the screen's";

  p.IsFinished();
  EXPECT_EQ(Variants(kYu, 2).count(p.Sprite()->VoiceName()), 1u) << p.Sprite()->VoiceName();
  EXPECT_TRUE(p.Sprite()->IsPlaying()) << "the greeting";
  ClickCard(0);
  ASSERT_TRUE(RunTo(Step::kAnnounced));
  EXPECT_EQ(p.Result(), Dealer::kOpponent);
  EXPECT_TRUE(world.Logged("親: 1 (0:player, 1:npc)"));
  ASSERT_NE(p.Sprite(), nullptr);
  EXPECT_EQ(p.Sprite()->PictureName(), "kksYu2.png");
  EXPECT_EQ(p.Sprite()->GetX() + p.Sprite()->GetWidth(), 800);
  EXPECT_EQ(Variants(kYu, 4).count(p.Sprite()->VoiceName()), 1u) << p.Sprite()->VoiceName();
  EXPECT_TRUE(p.Sprite()->IsPlaying());
}

TEST_F(PanelOyakimeTest, ThePlayerDealingHearsLineThreeFromTheFirstPose) {
  WritePoses();
  WriteVoices(kYu, 0.3);
  world.Settings().muteVoice = false;
  PanelOyakime& p = Make(kJanuary, kMarch);
  p.IsFinished();
  ClickCard(0);
  ASSERT_TRUE(RunTo(Step::kAnnounced));
  EXPECT_EQ(p.Result(), Dealer::kPlayer);
  ASSERT_NE(p.Sprite(), nullptr);
  EXPECT_EQ(p.Sprite()->PictureName(), "kksYu1.png");
  EXPECT_EQ(Variants(kYu, 3).count(p.Sprite()->VoiceName()), 1u) << p.Sprite()->VoiceName();
}

TEST_F(PanelOyakimeTest, AClickDuringAWaitEndsItAtOnce) {
  PanelOyakime& p = Make(kMarch, kJanuary);
  p.IsFinished();
  ClickCard(0);
  p.IsFinished();
  for (int step = 0; step < kSteps; ++step) {
    world.Advance(Wait());
    p.IsFinished();
  }
  ASSERT_EQ(p.State(), Step::kLabels);
  ASSERT_EQ(Wait(), kStepWait);
  // Without a click the wait holds, however often the panel is asked.
  for (int i = 0; i < 3; ++i) EXPECT_FALSE(p.IsFinished());
  EXPECT_EQ(p.State(), Step::kLabels);
  ClickOutside();
  EXPECT_TRUE(world.Logged("CLICK!"));
  p.IsFinished();
  EXPECT_TRUE(world.Logged("TIMER SKIP"));
  EXPECT_EQ(p.State(), Step::kDecide) << "the labels are shown in the same frame";
  EXPECT_EQ(Wait(), kLabelWait);
  EXPECT_EQ(p.PendingClicks(), 0);
}

TEST_F(PanelOyakimeTest, AClickDuringThePullApartFinishesItInThatFrame) {
  PanelOyakime& p = Make(kMarch, kJanuary);
  p.IsFinished();
  ClickCard(0);
  p.IsFinished();
  world.Advance(Wait());
  p.IsFinished();
  ASSERT_EQ(p.PullApartSteps(), 1);
  world.Advance(Wait());
  ClickOutside();
  p.IsFinished();
  EXPECT_EQ(p.PullApartSteps(), kSteps);
  EXPECT_EQ(p.State(), Step::kLabels);
  // Card 0 was the player's: it went left, the other right.
  EXPECT_EQ(p.CardScreenRect(0).left, kPanelX + 80);
  EXPECT_EQ(p.CardScreenRect(1).left, kPanelX + 400);
  EXPECT_EQ(CardAt(0), CardColour(kMarch));
  EXPECT_EQ(CardAt(1), CardColour(kJanuary));
}

TEST_F(PanelOyakimeTest, AClickWhileTheOpponentSpeaksCutsTheVoice) {
  WritePoses();
  WriteVoices(kYu, 5.0);
  world.Settings().muteVoice = false;
  PanelOyakime& p = Make(kJanuary, kMarch);
  p.IsFinished();
  ClickCard(1);
  ASSERT_TRUE(RunTo(Step::kAnnounced));
  ASSERT_TRUE(p.Sprite()->IsPlaying());
  world.Advance(Wait());
  // The announcement holds the ceremony while it plays.
  for (int i = 0; i < 3; ++i) EXPECT_FALSE(p.IsFinished());
  EXPECT_FALSE(world.Logged("SKIP"));
  ClickOutside();
  EXPECT_TRUE(p.IsFinished());
  EXPECT_TRUE(world.Logged("SKIP"));
  EXPECT_FALSE(p.Sprite()->IsPlaying());
  EXPECT_EQ(p.State(), Step::kDone);
  EXPECT_EQ(p.Result(), Dealer::kOpponent) << "the player drew March against January";
}

TEST_F(PanelOyakimeTest, ADoubleClickOutsideCountsTwiceAndIsDroppedAtTheEndOfTheFrame) {
  PanelOyakime& p = Make(kMarch, kJanuary);
  p.IsFinished();
  p.OnMouseAction(kPanelX + 10, kPanelY + 10, 2, false);
  EXPECT_EQ(p.PendingClicks(), 2);
  p.OnMouseAction(kPanelX + 10, kPanelY + 10, 0, false);
  p.OnMouseAction(kPanelX + 12, kPanelY + 12, 0, true);
  EXPECT_EQ(p.PendingClicks(), 2) << "releases and moves are no clicks";
  p.IsFinished();
  EXPECT_EQ(p.PendingClicks(), 0);
  EXPECT_EQ(p.State(), Step::kChoose) << "only a card chooses";
}

TEST_F(PanelOyakimeTest, TheEarlierMonthDealsAndWithinAMonthTheHigherCard) {
  struct Case {
    int first, second, clicked;
    Dealer dealer;
  };
  const Case cases[] = {
      {.first = kJanuary, .second = kMarch, .clicked = 0, .dealer = Dealer::kPlayer},
      {.first = kJanuary, .second = kMarch, .clicked = 1, .dealer = Dealer::kOpponent},
      {.first = kDecember, .second = kNovemberBright, .clicked = 0, .dealer = Dealer::kOpponent},
      {.first = kDecember, .second = kNovemberBright, .clicked = 1, .dealer = Dealer::kPlayer},
      // The same month: the card worth more deals (20 against 10).
      {.first = kNovemberBright, .second = kNovemberAnimal, .clicked = 0, .dealer = Dealer::kPlayer},
      {.first = kNovemberBright, .second = kNovemberAnimal, .clicked = 1, .dealer = Dealer::kOpponent},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.first << " and " << c.second << ", card " << c.clicked << " clicked");
    SetClock(koikoiWaitCounter, 0);
    PanelOyakime& p = Make(c.first, c.second);
    p.IsFinished();
    ClickCard(c.clicked);
    ASSERT_TRUE(RunToEnd());
    EXPECT_EQ(p.Result(), c.dealer);
    panel.reset();
  }
}

TEST_F(PanelOyakimeTest, AGreyPanelPictureCountsAsMissingAndTheCardsStillShow) {
  world.WriteFile("sys", "oyakime.png",
                  MakePng({.width = kPanelWidth, .height = kPanelHeight, .colourType = PNG_COLOR_TYPE_GRAY}));
  PanelOyakime& p = Make(kMarch, kJanuary);
  EXPECT_TRUE(world.Logged("KoikoiTable : cannot load oyakime.png."));
  EXPECT_EQ(p.GetImage().BitsPerPixel(), 32);
  ASSERT_EQ(p.GetImage().Width(), 800) << "the loader's blank picture";
  // Centred on the screen at (0, 0): the cards lie at their panel points.
  EXPECT_EQ(p.CardScreenRect(0).left, 240);
  EXPECT_EQ(Rgb(Overlay(), 240 + kCardWidth / 2, 120 + kCardHeight / 2), kBack);
  p.IsFinished();
  ClickCard(1);
  ASSERT_TRUE(RunToEnd());
  EXPECT_EQ(p.Result(), Dealer::kPlayer);
}

TEST_F(PanelOyakimeTest, WithoutAStandingPictureTheCeremonyRunsOnSilently) {
  struct Case {
    int opponent;
    bool firstPose, secondPose;
    // The figure standing at the end: the first pose stays when the second is missing.
    const char* standing;
    const char* what;
  };
  const Case cases[] = {
      {.opponent = kYu, .firstPose = false, .secondPose = false, .standing = nullptr, .what = "no picture at all"},
      {.opponent = kYu, .firstPose = true, .secondPose = false, .standing = "kksYu1.png",
       .what = "the second pose missing"},
      {.opponent = 11, .firstPose = false, .secondPose = false, .standing = nullptr,
       .what = "an opponent without standing pictures"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.firstPose) WritePoses(c.opponent, c.secondPose);
    SetClock(koikoiWaitCounter, 0);
    // The player draws March against January: the opponent deals in its second pose.
    PanelOyakime& p = Make(kMarch, kJanuary, c.opponent);
    EXPECT_EQ(p.Sprite() != nullptr, c.firstPose);
    p.IsFinished();
    ClickCard(0);
    ASSERT_TRUE(RunToEnd());
    EXPECT_EQ(p.Result(), Dealer::kOpponent);
    if (c.standing == nullptr) {
      EXPECT_EQ(p.Sprite(), nullptr);
    } else {
      ASSERT_NE(p.Sprite(), nullptr) << "the figure does not vanish at the announcement";
      EXPECT_EQ(p.Sprite()->PictureName(), c.standing);
      EXPECT_NE(world.Layers().Find(p.Sprite()->GetLayer()), world.Layers().Count());
    }
    EXPECT_FALSE(p.IsVoicePlaying());
    panel.reset();
  }
}

}  // namespace
