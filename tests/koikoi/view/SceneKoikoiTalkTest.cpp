// The opponent talking in the card-game scene: the names of its faces,
// voices and balloons, what a game message shows and plays, Ctrl and the
// speech settings, and matches that go on without faces or balloons.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "koikoi/game/NpcLines.h"
#include "koikoi/view/AnimationSprite.h"
#include "koikoi/view/SceneKoikoi.h"
#include "koikoi/view/speechBaloon.h"
#include "runtime/base/RandomGenerator.h"
#include "runtime/display/Layer.h"
#include "runtime/scene/SceneDriver.h"
#include "runtime/scene/SystemMenu.h"
#include "story/stage/EyeAnimater.h"
#include "story/stage/PartPicture.h"
#include "tests/koikoi/view/KoikoiSceneWorld.h"
#include "tests/koikoi/view/KoikoiStandIns.h"
#include "tests/koikoi/view/ScriptedPlayer.h"
#include "tests/story/stage/StageFixtures.h"
#include "tests/support/SoundTestSupport.h"

namespace {

using koikoi_view_test::KoikoiSceneWorld;
using koikoi_view_test::StandInOverlay;
using koikoi_view_test::StandInScene;
using koikoi_view_test::SequenceRandom;
using koikoi_view_test::ZeroRandom;

SystemMenu* MakeStandInOverlay(bool, bool) { return new StandInOverlay(); }

std::unique_ptr<CImage> Flat(int w, int h, COLORREF colour) {
  auto image = std::make_unique<CImage>(w, h, 32);
  const RECT r{0, 0, w, h};
  image->FillRect(&r, colour, 255);
  return image;
}

constexpr int kFaceWidth = 120, kFaceHeight = 160;

// The world is declared before the scene, so it is built first and outlives the scene that uses
// its layers, files and settings.
class TalkTest : public ::testing::Test {
 protected:
  void TearDown() override {
    scene.reset();
    makeKoikoiConfigMenu = nullptr;
    ResetSceneDriver();
  }
  // The new scene is built before the assignment destroys the old one, so tests that call this in
  // a loop reset the scene first to avoid having two alive at once.
  SceneKoikoi& Make(int opponent) {
    scene = std::make_unique<SceneKoikoi>(opponent);
    return *scene;
  }
  // A face picture with blinking eyes (pattern 3) and a mouth.
  void WriteFace(const std::string& name) {
    world.WriteStanding(name, *Flat(kFaceWidth, kFaceHeight, RGB(200, 160, 120)));
    // The animation file is named after the picture with its extension swapped: F_yu06.png goes
    // with F_yu06.ani.
    const std::string ani = name.substr(0, name.rfind('.')) + ".ani";
    // The three eye pictures lie at the same place in green, blue and red, so the colour of the
    // shown frame tells how far the eyes are closed. The leading "f" is the key under which the
    // sprite's Eyes() holds them.
    world.WriteFile("st", ani,
                    stage_test::AniBuilder(4)
                        .Layer("f 開き目 3", *Flat(30, 8, RGB(0, 200, 0)), 40, 50)
                        .Layer("f 中目", *Flat(30, 8, RGB(0, 0, 200)), 40, 50)
                        .Layer("f 閉じ目", *Flat(30, 8, RGB(200, 0, 0)), 40, 50)
                        .Layer("f 閉じ口", *Flat(20, 6, RGB(50, 50, 50)), 50, 100)
                        .bytes);
  }
  // A balloon picture carries the name of the voice it belongs to, so one string serves both
  // files.
  void WriteBalloon(const std::string& voice) { world.WritePicture(voice + ".png", *Flat(200, 60, RGB(255, 255, 255))); }
  // A voice of a tone that lasts until the test renders it.
  void WriteVoice(const std::string& voice) {
    world.WriteFile("voice", voice,
                    sound_test::EncodeOgg(44100, 1, sound_test::Tone(44100, 1, 330, 0.5, 1.5)));
  }
  // Enters where the game itself does, so the choice of line, variant, face, voice and balloon all
  // run, unlike a direct call to SetNpcFace or PlayNpcVoice.
  void Say(NpcMessage message) { scene->Game().Draw().DisplayNpcMessage(1, message, 0); }
  // Releasing clears the whole set of held keys, which is enough as long as Ctrl is the only key a
  // test holds.
  void HoldCtrl(bool held) {
    if (held)
      world.Platform().TestWindow().keysDown.insert(VK_CONTROL);
    else
      world.Platform().TestWindow().keysDown.clear();
  }

  KoikoiSceneWorld world;
  std::unique_ptr<SceneKoikoi> scene;
};

// --- names -------------------------------------------------------------------------

TEST_F(TalkTest, VoiceNamesFollowTheOpponentsNumbersWithTheirExceptions) {
  struct Case {
    int opponent, line, variant;
    const char* voice;
  } const cases[] = {
      {1, 1, 0, "yu-fd_sys01-0003"},   {1, 22, 2, "yu-fd_sys01-0133"},
      {1, 20, 2, "yu-fd_sys01-0117"},  {2, 20, 2, "ng-fd_sys02-0121"},  // the one exception of yu
      {6, 2, 2, "ao-fd_sys06-0011"},   {6, 2, 1, "ao-fd_sys06-0011"},   // and of ao
      {6, 2, 0, "ao-fd_sys06-0009"},   {6, 3, 2, "ao-fd_sys06-0019"},
      {10, 5, 1, "ks-fd_sys10-0029"},  {11, 1, 0, "ks-fd_sys11-0003"},
      {1, 0, 0, ""},                   {1, 23, 0, ""},
      {1, 1, 3, ""},                   {1, 1, -1, ""},
      {0, 1, 0, ""},                   {12, 1, 0, ""},
  };
  SceneKoikoi& s = Make(1);
  for (const Case& c : cases) {
    s.SetOpponent(c.opponent);
    EXPECT_EQ(s.BuildVoiceName(c.line, c.variant), c.voice) << c.opponent << " " << c.line << "/" << c.variant;
  }
}

TEST_F(TalkTest, TheLastOpponentHasAVoiceListOfItsOwn) {
  // Lines 1 to 22, variants 0/1/2.
  const int kj[22][3] = {{3, 5, 7},     {9, 11, 13},   {15, 17, 17},  {19, 21, 23},  {21, 23, 27},   {25, 27, 33},
                         {29, 39, 41},  {31, 33, 47},  {35, 37, 51},  {39, 41, 59},  {43, 45, 63},   {47, 49, 69},
                         {51, 53, 75},  {55, 57, 83},  {59, 61, 89},  {63, 65, 97},  {67, 69, 99},   {71, 105, 107},
                         {73, 75, 113}, {77, 79, 81},  {83, 85, 125}, {87, 89, 129}};
  SceneKoikoi& s = Make(11);
  for (int line = 1; line <= 22; ++line) {
    for (int variant = 0; variant < 3; ++variant) {
      char voice[32];
      std::snprintf(voice, sizeof voice, "ks-fd_sys11-%04d", kj[line - 1][variant]);
      EXPECT_EQ(s.BuildVoiceName(line, variant), voice) << line << "/" << variant;
    }
  }
}

// Covers both steps: a face number padded to two digits behind the opponent's prefix, and the
// lookup of that number from line and variant. An opponent or line out of range gives an empty
// name, not a default face.
TEST_F(TalkTest, FaceNamesComeFromThePrefixAndTheLinesFaceNumber) {
  EXPECT_EQ(SceneKoikoi::BuildFaceName(1, 3), "F_yu03.png");
  EXPECT_EQ(SceneKoikoi::BuildFaceName(11, 8), "F_ksj08.png");
  EXPECT_EQ(SceneKoikoi::BuildFaceName(0, 1), "");
  EXPECT_EQ(SceneKoikoi::BuildFaceName(12, 1), "");
  struct Case {
    int opponent, line, variant;
    const char* face;
  } const cases[] = {
      {1, 1, 2, "F_yu05.png"},  {2, 3, 2, "F_ng07.png"}, {3, 14, 1, "F_yz10.png"}, {11, 22, 2, "F_ksj08.png"},
      {11, 1, 0, "F_ksj02.png"}, {1, 0, 0, ""},          {0, 1, 0, ""},
  };
  SceneKoikoi& s = Make(1);
  for (const Case& c : cases) {
    s.SetOpponent(c.opponent);
    EXPECT_EQ(s.BuildLineFaceName(c.line, c.variant), c.face) << c.opponent << " " << c.line << "/" << c.variant;
  }
}

// The two spoiled-reach messages map crosswise, the computer's to 18 and the human's to 17, so a
// mapping that merely counted upwards would fail. A result of -1 means that nothing is spoken.
TEST_F(TalkTest, GameMessagesThirteenAndFourteenSpeakLinesEighteenAndSeventeenAndFifteenSixteenNothing) {
  EXPECT_EQ(NpcLineOfMessage(NpcMessage::kComputerSpoiledReach), 18);
  EXPECT_EQ(NpcLineOfMessage(NpcMessage::kHumanSpoiledReach), 17);
  EXPECT_EQ(NpcLineOfMessage(NpcMessage::kSilent15), -1);
  EXPECT_EQ(NpcLineOfMessage(NpcMessage::kSilent16), -1);
}

// --- a line spoken -------------------------------------------------------------------

TEST_F(TalkTest, AMessageShowsTheLinesFacePlaysItsVoiceAndOpensItsBalloon) {
  // With every draw zero, variant 0 is spoken, so the file names below can be fixed in advance.
  ZeroRandom zero;
  // Opponent 1, variant 0: line 18 is face 6 and voice 105, line 17 face 4 and voice 99.
  WriteFace("F_yu06.png");
  WriteFace("F_yu04.png");
  WriteVoice("yu-fd_sys01-0105");
  WriteBalloon("yu-fd_sys01-0105");
  WriteBalloon("yu-fd_sys01-0099");
  Make(1);
  Say(NpcMessage::kComputerSpoiledReach);
  ASSERT_NE(scene->Face(), nullptr);
  EXPECT_EQ(scene->Face()->PictureName(), "F_yu06.png");
  // The sprite is placed by its right edge at x = 800, so its left edge depends on the picture's
  // width: 800 - 120 = 680.
  EXPECT_EQ(scene->Face()->GetX(), 800 - kFaceWidth);
  EXPECT_EQ(scene->Face()->GetY(), 128);
  EXPECT_EQ(scene->Face()->GetLayer()->priority, 10101);
  EXPECT_TRUE(scene->IsNpcVoicePlaying());
  EXPECT_EQ(scene->Face()->VoiceName(), "yu-fd_sys01-0105");
  ASSERT_NE(scene->Balloon(), nullptr);
  EXPECT_EQ(scene->Balloon()->Name(), "yu-fd_sys01-0105.png");
  EXPECT_EQ(scene->Balloon()->GetLayer()->position.x, 385);
  EXPECT_EQ(scene->Balloon()->GetLayer()->position.y, 188);
  // Heard words stay until the game closes them.
  EXPECT_FALSE(scene->IsBalloonTimed());
  EXPECT_TRUE(scene->IsBalloonOpen());

  // The next line cuts the voice; its own is missing, so its balloon is timed.
  Say(NpcMessage::kHumanSpoiledReach);
  EXPECT_EQ(scene->Face()->PictureName(), "F_yu04.png");
  EXPECT_FALSE(scene->IsNpcVoicePlaying());
  ASSERT_NE(scene->Balloon(), nullptr);
  EXPECT_EQ(scene->Balloon()->Name(), "yu-fd_sys01-0099.png");
  EXPECT_TRUE(scene->IsBalloonTimed());

  // Messages without a line change nothing.
  const AnimationSprite* face = scene->Face();
  // The addresses are kept because equal names would not show whether the face or balloon had been
  // built anew.
  const speechBaloon* balloon = scene->Balloon();
  Say(NpcMessage::kSilent15);
  Say(NpcMessage::kSilent16);
  EXPECT_EQ(scene->Face(), face);
  EXPECT_EQ(scene->Balloon(), balloon);
}

// One draw of the generator picks the variant: the face and the voice (and
// so the balloon) are that variant's, whatever the generator gives after it.
TEST_F(TalkTest, OneDrawPicksTheVariantOfTheFaceTheVoiceAndTheBalloon) {
  struct Case {
    int opponent;
    NpcMessage message;
    int draw;
    const char* face;
    const char* voice;
  };
  // The variant is the draw's remainder by three: 32765 leaves 2, which gives md's third face, 6,
  // and voice 85; 4 leaves 1, which gives kj's second face, 3, and voice 5.
  const Case cases[] = {
      // yu, line 18: faces 6/8/4; voices 105/107/109.
      {.opponent = 1, .message = NpcMessage::kComputerSpoiledReach, .draw = 1, .face = "F_yu08.png",
       .voice = "yu-fd_sys01-0107"},
      // md, line 14: faces 9/6/6; voice 6 x 14 - 3 + 2 x 2 = 85.
      {.opponent = 8, .message = NpcMessage::kMatchWon, .draw = 32765, .face = "F_md06.png",
       .voice = "md-fd_sys08-0085"},
      // yu, line 20: faces 1/4/1; variant 2 speaks voice 117.
      {.opponent = 1, .message = NpcMessage::kIdle, .draw = 5, .face = "F_yu01.png", .voice = "yu-fd_sys01-0117"},
      // kj, line 1: faces 2/3/3; voices 3/5/7.
      {.opponent = 11, .message = NpcMessage::kDealt, .draw = 4, .face = "F_ksj03.png", .voice = "ks-fd_sys11-0005"},
      // ao, line 13: faces 2/3/2; voice 75.
      {.opponent = 6, .message = NpcMessage::kMatchLost, .draw = 3, .face = "F_ao02.png", .voice = "ao-fd_sys06-0075"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "opponent " << c.opponent << " draw " << c.draw);
    WriteFace(c.face);
    WriteBalloon(c.voice);
    // The generator is in place before the scene is built, and its sequence is restarted
    // afterwards, so draws made during construction cannot use up the one meant for the variant.
    SequenceRandom random({0, 1, 2});
    Make(c.opponent);
    // Every later draw gives another variant.
    random.Restart({c.draw, c.draw + 1});
    Say(c.message);
    ASSERT_NE(scene->Face(), nullptr);
    EXPECT_EQ(scene->Face()->PictureName(), c.face);
    EXPECT_EQ(scene->Face()->VoiceName(), c.voice);
    ASSERT_NE(scene->Balloon(), nullptr);
    EXPECT_EQ(scene->Balloon()->Name(), std::string(c.voice) + ".png");
    // Ends this scene while its generator still exists and before the next case builds another
    // scene.
    scene.reset();
  }
}

TEST_F(TalkTest, WithCtrlHeldALineChangesOnlyTheFace) {
  ZeroRandom zero;
  WriteFace("F_yu06.png");
  WriteFace("F_yu04.png");
  WriteVoice("yu-fd_sys01-0105");
  WriteVoice("yu-fd_sys01-0099");
  WriteBalloon("yu-fd_sys01-0105");
  WriteBalloon("yu-fd_sys01-0099");
  Make(1);
  // A voice is started without Ctrl first, so that the line spoken with Ctrl can be seen to cut it
  // and not merely to start none.
  Say(NpcMessage::kHumanSpoiledReach);
  ASSERT_TRUE(scene->IsNpcVoicePlaying());
  HoldCtrl(true);
  Say(NpcMessage::kComputerSpoiledReach);
  ASSERT_NE(scene->Face(), nullptr);
  EXPECT_EQ(scene->Face()->PictureName(), "F_yu06.png");
  EXPECT_FALSE(scene->IsNpcVoicePlaying());
  EXPECT_EQ(scene->Balloon(), nullptr);
  // Not a voice that failed: the drawing layer times no balloon.
  EXPECT_TRUE(scene->PlayNpcVoice("yu-fd_sys01-0105"));
  EXPECT_FALSE(scene->IsNpcVoicePlaying());
  // As with the voice, the answer is true although nothing opens: a line skipped on purpose counts
  // as handled, not as failed.
  EXPECT_TRUE(scene->ShowBalloonAt(385, 188, "yu-fd_sys01-0105.png"));
  EXPECT_EQ(scene->Balloon(), nullptr);
  HoldCtrl(false);
  EXPECT_TRUE(scene->PlayNpcVoice("yu-fd_sys01-0105"));
  EXPECT_TRUE(scene->IsNpcVoicePlaying());
}

TEST_F(TalkTest, MutedVoicesMakeEveryBalloonTimedAndNoVoicePlays) {
  ZeroRandom zero;
  WriteFace("F_yu06.png");
  WriteVoice("yu-fd_sys01-0105");
  WriteBalloon("yu-fd_sys01-0105");
  // The voice file exists, so the silence and the timed balloon come from the setting and not from
  // a missing file.
  world.Settings().SetMuteVoice(true);
  Make(1);
  Say(NpcMessage::kComputerSpoiledReach);
  EXPECT_FALSE(scene->IsNpcVoicePlaying());
  ASSERT_NE(scene->Balloon(), nullptr);
  EXPECT_TRUE(scene->IsBalloonTimed());
  // Even asked for by itself, outside a line.
  EXPECT_TRUE(scene->ShowBalloonAt(385, 188, "yu-fd_sys01-0105.png"));
  EXPECT_TRUE(scene->IsBalloonTimed());
  // It opens, stays and closes by itself on the balloon clock: 12 + 30 + 7 steps of 3 ticks.
  int frames = 0;
  // Each pass moves the clock by exactly one balloon step. The limit of 100 turns a balloon that
  // never closes into a failed count instead of an endless loop.
  while (scene->Balloon() != nullptr && frames < 100) {
    scene->UpdateBalloon();
    world.Advance(3);
    ++frames;
  }
  EXPECT_EQ(frames, 49);
  EXPECT_FALSE(scene->IsBalloonOpen());
  EXPECT_FALSE(scene->IsBalloonTimed());
}

// The balloon's picture is written, so its absence can only come from the setting, and the face
// must still appear.
TEST_F(TalkTest, SpeechBalloonsOffShowNone) {
  ZeroRandom zero;
  WriteFace("F_yu06.png");
  WriteBalloon("yu-fd_sys01-0105");
  world.Settings().kkSerifu = false;
  Make(1);
  Say(NpcMessage::kComputerSpoiledReach);
  EXPECT_EQ(scene->Balloon(), nullptr);
  EXPECT_NE(scene->Face(), nullptr);
}

TEST_F(TalkTest, ErasingTheBalloonCutsItOrLetsItClose) {
  WriteBalloon("yu-fd_sys01-0003");
  Make(1);
  ASSERT_TRUE(scene->ShowBalloonAt(385, 188, "yu-fd_sys01-0003.png"));
  // True removes the balloon at once; false, further down, only starts its closing steps, and the
  // balloon exists until they have run.
  scene->EraseBalloon(true);
  EXPECT_EQ(scene->Balloon(), nullptr);
  EXPECT_FALSE(scene->IsBalloonOpen());
  ASSERT_TRUE(scene->ShowBalloonAt(385, 188, "yu-fd_sys01-0003.png"));
  // Twenty steps are past the 12 of opening and short of the 42 after which a timed balloon would
  // start to close, so the balloon is fully open here.
  for (int i = 0; i < 20; ++i) {
    scene->UpdateBalloon();
    world.Advance(3);
  }
  ASSERT_EQ(scene->Balloon()->GetState(), speechBaloon::State::kOpen);
  scene->EraseBalloon(false);
  int frames = 0;
  while (scene->Balloon() != nullptr && frames < 100) {
    scene->UpdateBalloon();
    world.Advance(3);
    ++frames;
  }
  // Only the seven closing steps are left; the 30 steps of staying open are not waited out.
  EXPECT_EQ(frames, 7);
}

// The month's line and the score sheet come together: the balloon (above the
// panels) would hide the opponent's column, so the panel takes it away and
// the voice runs on.
TEST_F(TalkTest, APanelThatOpensTakesTheBalloonAwayAndLeavesTheVoice) {
  ZeroRandom zero;
  // Line 11 (a month won by the opponent), variant 0: face 1, voice 63.
  WriteFace("F_yu01.png");
  WriteVoice("yu-fd_sys01-0063");
  WriteBalloon("yu-fd_sys01-0063");
  Make(1);
  // Removes the panel a new scene may start with, so that the score sheet is the panel that opens
  // after the balloon.
  scene->ShowPanel(nullptr);
  Say(NpcMessage::kMonthWonByComputer);
  ASSERT_NE(scene->Balloon(), nullptr);
  ASSERT_TRUE(scene->IsNpcVoicePlaying());
  scene->ShowScoreBookPanel();
  ASSERT_NE(scene->GamePanel(), nullptr);
  EXPECT_EQ(scene->Balloon(), nullptr);
  EXPECT_TRUE(scene->IsNpcVoicePlaying());
}

// --- the face sprite -------------------------------------------------------------------

TEST_F(TalkTest, AskingForTheFaceAlreadyShownKeepsTheSpriteAndItsBlink) {
  ZeroRandom zero;
  WriteFace("F_yu05.png");
  WriteFace("F_yu02.png");
  Make(1);
  scene->SetNpcFace(5);
  AnimationSprite* face = scene->Face();
  ASSERT_NE(face, nullptr);
  // The eye animater holds the progress of the blink. If it were replaced, even under the same
  // sprite, the blink would start over.
  const EyeAnimater* eyes = face->Eyes().at("f").get();
  // Line 1 variant 2 is face 5 too.
  scene->SetNpcFaceForLine(1, 2);
  EXPECT_EQ(scene->Face(), face);
  EXPECT_EQ(scene->Face()->Eyes().at("f").get(), eyes);
  EXPECT_TRUE(scene->SetNpcFaceSprite(800, 128, "F_yu05.png")) << "the face kept is a face shown";
  EXPECT_EQ(scene->Face(), face);
  scene->SetNpcFace(2);
  ASSERT_NE(scene->Face(), nullptr);
  EXPECT_EQ(scene->Face()->PictureName(), "F_yu02.png");
  // One face at a time: the picture and its eye and mouth layers.
  EXPECT_EQ(world.Layers().Find(scene->Face()->GetLayer()) != world.Layers().Count(), true);
  scene->RemoveNpcFace();
  EXPECT_EQ(scene->Face(), nullptr);
}

TEST_F(TalkTest, TheVoiceStopsBeforeTheSettingsOpen) {
  WriteFace("F_yu05.png");
  WriteVoice("yu-fd_sys01-0003");
  makeKoikoiConfigMenu = MakeStandInOverlay;
  Make(1);
  scene->SetNpcFace(5);
  ASSERT_TRUE(scene->PlayNpcVoice("yu-fd_sys01-0003"));
  ASSERT_TRUE(scene->IsNpcVoicePlaying());
  // The voice is checked as playing just before this, so the silence afterwards is the work of the
  // menu choice; the face stays.
  scene->OnPopupMenuSelected(std::string("config"));
  EXPECT_FALSE(scene->IsNpcVoicePlaying());
  EXPECT_TRUE(IsSystemMenuOpen());
  EXPECT_NE(scene->Face(), nullptr);
}

TEST_F(TalkTest, TheFaceBlinksWithEveryPassOfTheScene) {
  ZeroRandom zero;
  WriteFace("F_yu05.png");
  makeKoikoiConfigMenu = MakeStandInOverlay;
  Make(1);
  scene->SetNpcFace(5);
  // The overlay holds the game; the face still runs with every pass.
  scene->OnPopupMenuSelected(std::string("config"));
  ASSERT_TRUE(IsSystemMenuOpen());
  const EyeAnimater& eyes = *scene->Face()->Eyes().at("f");
  // Gives the shown eye picture's colour without alpha, or 0 when no frame is shown. The last
  // check against 0 makes sure the blink moved on to a picture and not to nothing.
  auto shown = [&] { return eyes.ShownFrame() ? eyes.ShownFrame()->GetPixel(0, 0) & 0xFFFFFFu : 0u; };
  const uint32_t open = shown();
  // Pattern 3 without its random part: open for 55 ticks, then half closed.
  scene->Exec();
  for (int tick = 1; tick < 55; ++tick) {
    world.Advance(1);
    scene->Exec();
    ASSERT_EQ(shown(), open) << tick;
  }
  world.Advance(1);
  scene->Exec();
  EXPECT_NE(shown(), open);
  EXPECT_NE(shown(), 0u);
}

// No file is written, so each request fails on loading and reports false, unlike the requests
// skipped under Ctrl, which report true.
TEST_F(TalkTest, AMissingFaceLeavesNoSpriteAndNothingToWaitFor) {
  Make(1);
  scene->SetNpcFace(3);
  EXPECT_EQ(scene->Face(), nullptr);
  EXPECT_FALSE(scene->SetNpcFaceSprite(800, 128, "F_yu03.png"));
  EXPECT_FALSE(scene->SetNpcFaceSprite(800, 128, "")) << "no name, no face";
  EXPECT_FALSE(scene->PlayNpcVoice("yu-fd_sys01-0003"));
  EXPECT_FALSE(scene->IsNpcVoicePlaying());
  EXPECT_FALSE(scene->ShowBalloonAt(385, 188, "yu-fd_sys01-0003.png"));
  EXPECT_EQ(scene->Balloon(), nullptr);
}

TEST_F(TalkTest, OpponentsWithoutAnEntryAskForNoPictureOrVoice) {
  for (int opponent : {0, 12}) {
    SCOPED_TRACE(opponent);
    Make(opponent);
    // Drops what building the scene logged, so the lines read below come from the messages alone.
    world.TakeLog();
    for (int message = 0; message <= 20; ++message) Say(static_cast<NpcMessage>(message));
    EXPECT_EQ(scene->Face(), nullptr);
    EXPECT_EQ(scene->Balloon(), nullptr);
    EXPECT_FALSE(scene->IsNpcVoicePlaying());
    // An empty screen would also follow from a load that was tried and failed. The log tells the
    // two apart: no load may even have been attempted.
    for (const std::string& line : world.TakeLog()) {
      EXPECT_EQ(line.find("cannot be loaded"), std::string::npos) << line;
      EXPECT_EQ(line.find("load failed"), std::string::npos) << line;
    }
    scene.reset();
  }
}

TEST_F(TalkTest, AMatchWithFacesButMissingBalloonsAndVoicesPlaysToItsEnd) {
  for (int face = 1; face <= 10; ++face) {
    char name[16];
    std::snprintf(name, sizeof name, "F_yz%02d.png", face);
    // Faces 3, 6 and 9 stay missing, so the match has to pass both from a face to none and back.
    if (face % 3 != 0) WriteFace(name);
  }
  // Some lines have balloons, none has a voice: those balloons close by themselves.
  for (int n = 3; n <= 133; n += 4) {
    char voice[32];
    std::snprintf(voice, sizeof voice, "yz-fd_sys03-%04d", n);
    WriteBalloon(voice);
  }
  Make(3);
  returnScene = new StandInScene();
  koikoi_view_test::ScriptedPlayer player(*scene);
  bool ended = false;
  bool faceSeen = false, balloonSeen = false;
  for (int i = 0; i < 200000 && !ended; ++i) {
    // Exec returns false when the match is over; the player must not click on the scene after
    // that.
    ended = !scene->Exec();
    faceSeen = faceSeen || scene->Face() != nullptr;
    balloonSeen = balloonSeen || scene->Balloon() != nullptr;
    if (!ended) player.Answer();
    world.Advance(5);
  }
  EXPECT_TRUE(ended);
  EXPECT_TRUE(faceSeen);
  EXPECT_TRUE(balloonSeen);
  // The match leaves its result in the story's variable, which shows that it ran to a proper
  // finish and did not merely stop.
  EXPECT_TRUE(world.Story().Exists("winner"));
}

TEST_F(TalkTest, ShutdownTakesTheFaceAndTheBalloonAway) {
  WriteFace("F_yu05.png");
  WriteBalloon("yu-fd_sys01-0003");
  Make(1);
  scene->SetNpcFace(5);
  ASSERT_TRUE(scene->ShowBalloonAt(385, 188, "yu-fd_sys01-0003.png"));
  // The layer addresses are taken before Shutdown and afterwards serve only as search keys. Find
  // returns Count() for a layer that is no longer in the list.
  Layer* face = scene->Face()->GetLayer();
  Layer* balloon = scene->Balloon()->GetLayer();
  scene->Shutdown();
  EXPECT_EQ(scene->Face(), nullptr);
  EXPECT_EQ(scene->Balloon(), nullptr);
  EXPECT_EQ(world.Layers().Find(face), world.Layers().Count());
  EXPECT_EQ(world.Layers().Find(balloon), world.Layers().Count());
}

}  // namespace
