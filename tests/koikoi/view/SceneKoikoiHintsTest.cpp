// What the table tells a player: the instruction strip while the game waits
// for the player's hand card or field card, and the pointer above each field
// card the player may take, through seeded matches played by clicks.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "koikoi/game/KoikoiStates.h"
#include "koikoi/view/SceneKoikoi.h"
#include "runtime/scene/SceneDriver.h"
#include "tests/koikoi/view/KoikoiSceneWorld.h"
#include "tests/koikoi/view/KoikoiStandIns.h"
#include "tests/koikoi/view/ScriptedPlayer.h"
#include "tests/support/PixelChecks.h"

namespace {

using koikoi_view_test::KoikoiSceneWorld;
using koikoi_view_test::ScriptedPlayer;
using koikoi_view_test::StandInScene;

// Runs seeded matches and, on each pass where no panel is open and no card is moving, compares the
// table's layers with the state of the game. The two instructions and the pointer are painted in
// flat colours of their own, so a single pixel tells which picture is shown. The scripted player
// answers only after the checks of a pass, so the state compared is the one still waiting for a
// click. The slots that got a pointer are remembered until the choice is over, then checked to be
// clear again.
constexpr int kCardW = 50, kCardH = 72;
constexpr int kStripW = 400, kStripH = 34;
constexpr int kGuideW = 22, kGuideH = 16;
constexpr COLORREF kHandWords = RGB(200, 40, 40), kFieldWords = RGB(40, 40, 200), kGuide = RGB(40, 220, 40);
// The field slots' places.
constexpr POINT kField[16] = {{80, 216},  {136, 216}, {272, 216}, {328, 216}, {80, 300},  {136, 300},
                              {272, 300}, {328, 300}, {24, 216},  {384, 216}, {24, 300},  {384, 300},
                              {-32, 216}, {440, 216}, {-32, 300}, {440, 300}};
// The strip (8, 456)-(506, 498) centres the instruction.
constexpr POINT kStripAt{8 + (498 - kStripW) / 2, 456 + (42 - kStripH) / 2};

std::unique_ptr<CImage> Flat(int w, int h, COLORREF colour) {
  auto image = std::make_unique<CImage>(w, h, 32);
  const RECT r{0, 0, w, h};
  image->FillRect(&r, colour, 255);
  return image;
}

// Goes through a one-pixel image so that the value has the channel order GetPixel returns, which a
// COLORREF need not share; the alpha byte is masked off.
uint32_t Colour(COLORREF c) { return Flat(1, 1, c)->GetPixel(0, 0) & 0xFFFFFFu; }

// The pointer's place above a field slot: centred on the card, its bottom on the card's top.
POINT GuidePoint(int slot) {
  // Gives the pointer's middle pixel, not its corner. Slot 0 at (80, 216) gives x = 80 + 14 + 11 =
  // 105 and y = 216 - 8 = 208, inside a pointer that covers rows 200 to 215.
  return {kField[slot].x + (kCardW - kGuideW) / 2 + kGuideW / 2, kField[slot].y - kGuideH / 2};
}

TEST(SceneKoikoiHints, TheStripSaysWhichCardToChooseAndPointersMarkTheFieldCardsToTake) {
  int handWaits = 0, fieldChoices = 0;
  // Not every match offers a choice between field cards, so further seeds are tried until two
  // choices have been seen; the last check fails if six seeds are not enough.
  for (uint32_t seed = 1; seed <= 6 && fieldChoices < 2; ++seed) {
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    KoikoiSceneWorld world(seed);
    world.WritePicture("card.png", *Flat(13 * kCardW, 4 * kCardH, RGB(120, 120, 120)));
    world.WritePicture("kk_tefuda.png", *Flat(kStripW, kStripH, kHandWords));
    world.WritePicture("kk_bafuda.png", *Flat(kStripW, kStripH, kFieldWords));
    world.WritePicture("guide.png", *Flat(kGuideW, kGuideH, kGuide));
    world.Settings().kkGameSpeed = 0;
    auto scene = std::make_unique<SceneKoikoi>(2);
    returnScene = new StandInScene();
    ScriptedPlayer player(*scene);
    int guided[16] = {};
    int guides = 0;
    for (int frame = 0; frame < 200000; ++frame) {
      if (!scene->Exec()) break;
      KoikoiGame& game = scene->Game();
      KoikoiTable& table = *scene->Table();
      const Layer& strip = *table.InstructionLayer();
      const CImage& buttons = *table.ButtonImage();
      const bool still = scene->GamePanel() == nullptr && scene->Movers()->InFlight() == 0;
      const bool handWait = game.current == 0 && game.state == OP_CHOOSINGTEFUDA && game.handCount[0] > 0;
      const bool fieldWait = game.current == 0 && game.state == OP_CHOOSING;
      // While cards fly or a panel is open the strip may lag behind the state, so only settled
      // passes are compared.
      if (still) {
        ASSERT_EQ(strip.visible, handWait || fieldWait) << "state " << game.state << " seat " << game.current;
        if (handWait || fieldWait) {
          EXPECT_EQ(strip.position.x, kStripAt.x);
          EXPECT_EQ(strip.position.y, kStripAt.y);
          ASSERT_NE(strip.image, nullptr);
          EXPECT_EQ(strip.image->GetPixel(5, 5) & 0xFFFFFFu, Colour(handWait ? kHandWords : kFieldWords));
        }
        if (handWait) ++handWaits;
        // A choice lasts many passes; guides stays above zero after the first, so each choice is
        // counted and checked once.
        if (fieldWait && guides == 0) {
          ++fieldChoices;
          for (int c = 0; c < game.candidateCount; ++c) {
            const int slot = game.candidates[c];
            const POINT at = GuidePoint(slot);
            EXPECT_PRED2(pixel_checks::NearColour, pixel_checks::Rgb(buttons, at.x, at.y), kGuide) << "slot " << slot;
            // The row just above the pointer must have alpha 0, which catches a pointer that is
            // drawn too high or is too tall.
            EXPECT_EQ(buttons.GetPixel(at.x, kField[slot].y - kGuideH - 1) >> 24, 0u) << "nothing above it";
            guided[guides++] = slot;
          }
          EXPECT_GE(guides, 2) << "a choice is between two cards";
          // No pointer above a field card that is not to be chosen.
          for (int slot = 0; slot < 16; ++slot) {
            const POINT at = GuidePoint(slot);
            // Slots 12 and 14 start at x = -32, so their pointer's middle is at -7, outside the
            // image, and cannot be read.
            if (at.x < 0 || std::count(guided, guided + guides, slot) > 0) continue;
            EXPECT_EQ(buttons.GetPixel(at.x, at.y) >> 24, 0u) << "slot " << slot;
          }
        }
        if (!fieldWait && guides > 0) {
          // The pointers go once the card is taken.
          for (int i = 0; i < guides; ++i) {
            const POINT at = GuidePoint(guided[i]);
            EXPECT_EQ(buttons.GetPixel(at.x, at.y) >> 24, 0u) << "slot " << guided[i];
          }
          guides = 0;
        }
      }
      player.Answer();
      world.Advance(2);
    }
    // The scene goes before the driver is reset, and both before the next seed builds a new world.
    scene.reset();
    ResetSceneDriver();
  }
  EXPECT_GT(handWaits, 0);
  EXPECT_GE(fieldChoices, 2);
}

}  // namespace
