// The engine's picture operations driven by scripts on the manual clock: a
// stage on the back page equals the direct composition of its pictures,
// every transition type steps exactly as the transition alone does and ends
// on the new stage, a click or skipping commits it in the same pass, the
// gradients and the filter reach the next stage, and the story hides its
// faces and effect while a card game covers it.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/DebugLines.h"
#include "runtime/base/Clocks.h"
#include "runtime/base/RandomGenerator.h"
#include "runtime/base/quillmoFDConstants.h"
#include "runtime/display/InitGraphics.h"
#include "runtime/display/ScreenPages.h"
#include "runtime/display/ScreenSaverController.h"
#include "runtime/image/ImageFilter.h"
#include "runtime/scene/Scene.h"
#include "runtime/scene/SceneDriver.h"
#include "runtime/scene/StartScriptName.h"
#include "runtime/stores/VariableStore.h"
#include "story/engine/SceneGame.h"
#include "story/engine/ScriptEngine.h"
#include "story/stage/CTransition2.h"
#include "story/stage/EyeAnimater.h"
#include "story/stage/ViewedCGList.h"
#include "tests/runtime/text/SyntheticGlyphSource.h"
#include "tests/story/StageScreen.h"
#include "tests/story/stage/StageFixtures.h"

namespace {

using namespace stage_test;


// The story scene's stand-in: keeps what each new stage told it.
class StageScene : public Scene {
 public:
  bool Init() override { return true; }
  bool Exec() override { return true; }
  bool Shutdown() override { return true; }
  void OnStageLoaded(CImage* foreground, CImage* page, int x, int y) override {
    told.push_back({foreground, page, x, y});
  }
  struct Told {
    CImage* foreground;
    CImage* page;
    int x, y;
  };
  std::vector<Told> told;
};

constexpr int kTypes[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 20};

class StagePictures : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    w = new World;
    Paint(w->wide, 900, 700, 11);
    Paint(w->plain, 800, 600, 12);
    Paint(w->yu, 300, 420, 13, -1);
    Paint(w->ayu, 201, 300, 14, -1);
    Paint(w->gradient, 4, 600, 15, 200);
    Paint(w->gradient2, 4, 600, 16, 120);
    w->rule.Create(800, 600, 32);
    uint32_t* r = reinterpret_cast<uint32_t*>(w->rule.Bits());
    for (int i = 0; i < 800 * 600; ++i) {
      const uint32_t g = uint32_t((i % 800) * 255 / 799);
      r[i] = 0xFF000000u | g << 16 | g << 8 | g;
    }
    CImage small;
    Paint(small, 100, 100, 17);
    Archives& a = w->archives;
    a.PutPicture("bg_wide.png", w->wide);
    a.PutPicture("bg_plain.png", w->plain);
    a.PutPicture("st_yu.png", w->yu);
    a.PutPicture("st_ayu.png", w->ayu);
    a.PutPicture("grad.png", w->gradient);
    a.PutPicture("grad2.png", w->gradient2);
    a.PutPicture("rule.png", w->rule);
    a.PutPicture("rule_small.png", small);
    a.PutPicture("fg_small.png", small);
    // Eyes for one stand: open, half, closed.
    AniBuilder ani(3);
    for (const char* part : {"yu 開き目 3", "yu 中目", "yu 閉じ目"}) {
      CImage picture;
      Paint(picture, 12, 6, uint32_t(part[4]), 255);
      ani.Layer(part, picture, 100, 60);
    }
    a.Put("st_face.ani", ani.bytes);
    a.PutPicture("st_face.png", w->yu);
    const std::string first = ".transition 99 * 0\n.stage * bg_wide.png 40 30 st_yu.png 250 st_ayu.png 560\n";
    for (int type : kTypes)
      Script("type" + std::to_string(type) + ".sc",
             first + ".transition " + std::to_string(type) + " rule.png 300\n.stage * bg_plain.png 0 0 st_yu.png 400\n" +
                 ".setTimer 0\n");
    Script("filters.sc",
           ".overlay grad.png *\n.screen * grad2.png\n.HSVfilter 10 20 30 0 0 0\n.transition 99 * 0\n"
           ".stage * bg_plain.png 0 0 st_yu.png 400\n"
           ".overlay grad.png *\n.overlay * *\n.screen * *\n.HSVfilter 0 0 0 0 0 0\n.stage * bg_plain.png 0 0\n"
           ".setTimer 0\n");
    Script("badrule.sc", first + ".transition 1 rule_small.png 100\n.stage * bg_plain.png 0 0\n.setTimer 0\n");
    Script("faces.sc", ".transition 99 * 0\n.stage * bg_plain.png 0 0 st_face.png 400\n.setTimer 0\n");
    Script("faces2.sc", ".transition 99 * 0\n.stage * bg_plain.png 0 0 st_face.png 400\n.setTimer 0\n"
                        ".transition 0 * 300\n.stage * bg_plain.png 0 0 st_face.png 200\n.setTimer 0\n");
    // Ends on a foreground while a long transition to the next stage runs.
    Script("leave.sc", ".transition 99 * 0\n.stage fg_small.png bg_plain.png 0 0 st_yu.png 400\n.setTimer 0\n"
                       ".transition 0 * 1\n.stage fg_small.png bg_wide.png 40 30\n.setTimer 0\n.wait 100000\n");
    // The background's window and two stands with eyes as far off as a
    // number can say, and one stand on the screen.
    Script("far.sc", ".transition 99 * 0\n.stage * bg_wide.png -2147483648 2147483647 st_face.png -2147483648 "
                     "st_face.png 2147483647 st_yu.png 400\n.setTimer 0\n.wait 100000\n");
    Script("missing.sc", ".transition 99 * 0\n.stage nofg.png nobg.png 0 0 nost.png 400\n.setTimer 0\n");
    Script("unread.sc", first + ".transition 0 * 300\n.stage * bg_plain.png 0 0 st_yu.png 400\n"
                        ".message 1 * * 一二三\n.wait 100000\n");
    a.Open();
  }
  static void TearDownTestSuite() {
    delete w;
    w = nullptr;
  }
  static void Script(const std::string& name, const std::string& text) {
    w->archives.Put(name, std::vector<uint8_t>(text.begin(), text.end()));
  }

  void SetUp() override {
    log.Start();
    savedDirectory_ = quillmoFDConstants::SaveDirectory;
    quillmoFDConstants::SaveDirectory = w->archives.Dir().Path();
    screen.Install(&display.list, {.effectLayer = true, .transition = true});
    viewedCGList = &viewed;
    currentScene = &scene;
    SetClock(transitionClock, 0);
  }
  void TearDown() override {
    engine.reset();
    currentScene = nullptr;
    viewedCGList = nullptr;
    screen.Uninstall();
    quillmoFDConstants::SaveDirectory = savedDirectory_;
    log.Stop();
  }

  ScriptEngine& Start(const std::string& script) {
    engine = std::make_unique<ScriptEngine>(&global, &local, nullptr, nullptr, false);
    EXPECT_TRUE(engine->LoadScript(script.c_str()));
    return *engine;
  }
  // Passes until n commands have run (a pass that commits a stage runs the next one).
  void RunCommands(int n) {
    for (int i = 0; i < 100 && engine->CommandsSinceSave() < n; ++i) ASSERT_TRUE(engine->Exec(-1));
    ASSERT_EQ(engine->CommandsSinceSave(), n);
  }
  CImage& Front() { return *pages->PageImage(pages->FrontIndex()); }
  // The screen as the layers show it, faces included.
  void Screen(CImage& out) {
    out.Create(800, 600, 32);
    out.Clear();
    display.list.DrawLayers(&out, true);
  }
  static void Expected(CImage& out, const CImage& background, int x, int y,
                       const std::vector<std::pair<const CImage*, int>>& stands) {
    out.Create(800, 600, 32);
    const RECT window{x, y, x + 800, y + 600};
    out.Blt(&background, &window, 0, 0);
    for (const auto& [picture, position] : stands) {
      const POINT at{(position - picture->Width() / 2) & ~1, 600 - picture->Height()};
      out.AlphaBltAt(picture, &at);
    }
  }
  bool Logged(const std::string& part) const { return log.Has(part); }
  int CountLogged(const std::string& part) const { return log.Count(part); }

  struct World {
    Archives archives;
    CImage wide, plain, yu, ayu, gradient, gradient2, rule;
  };
  static inline World* w = nullptr;

  DisplayList display;
  StageScreen screen;
  CImage &frame = screen.frame, &from = screen.from, &to = screen.to;
  std::unique_ptr<ScreenPages>& pages = screen.pages;
  CTransition2& transition = screen.transition;
  Layer& effect = screen.effect;
  ViewedCGList viewed;
  StageScene scene;
  VariableStore global, local;
  std::unique_ptr<ScriptEngine> engine;
  DebugLines log;

 private:
  std::string savedDirectory_;
};

TEST_F(StagePictures, AStageWithTwoStandsIsTheDirectComposition) {
  Start("type0.sc");
  RunCommands(3);
  ASSERT_NE(engine->GetCurrentStage(), nullptr);
  EXPECT_EQ(engine->GetState(), SEST_RUN);
  CImage want, shown;
  Expected(want, w->wide, 40, 30, {{&w->yu, 250}, {&w->ayu, 560}});
  EXPECT_TRUE(SamePixels(Front(), want));
  Screen(shown);
  EXPECT_TRUE(SamePixels(shown, want));
  // The album learns the background; the scene hears of the new page.
  EXPECT_TRUE(viewed.IsViewed("bg_wide.png"));
  ASSERT_EQ(scene.told.size(), 1u);
  EXPECT_EQ(scene.told[0].page, &Front());
  EXPECT_EQ(scene.told[0].foreground, pages->SmallImage(pages->FrontIndex()));
  EXPECT_EQ(scene.told[0].x, 40);
  EXPECT_EQ(scene.told[0].y, 30);
}

// Each type, run by the engine one pass per 3 ticks, gives the frames the
// transition alone gives on the same two screens, then the new stage.
// One test per type, since each is a whole-frame loop: they spread over cores.
class EveryTransitionType : public StagePictures, public ::testing::WithParamInterface<int> {};

TEST_P(EveryTransitionType, StepsAsTheTransitionAloneAndEndsOnTheNewStage) {
  CImage oldScreen, newScreen;
  Expected(oldScreen, w->wide, 40, 30, {{&w->yu, 250}, {&w->ayu, 560}});
  Expected(newScreen, w->plain, 0, 0, {{&w->yu, 400}});
  {
    const int type = GetParam();
    SCOPED_TRACE(type);
    Start("type" + std::to_string(type) + ".sc");
    RunCommands(3);
    // What the presenter showed last: the old screen.
    frame.Copy(&Front());
    SeedProgramRand(7);
    RunCommands(4);
    ASSERT_EQ(engine->GetState(), SEST_TRANSITION);
    EXPECT_TRUE(SamePixels(from, oldScreen));
    EXPECT_TRUE(SamePixels(to, newScreen));
    std::vector<uint64_t> frames;
    uint32_t tick = 0;
    while (engine->GetState() == SEST_TRANSITION && tick < 20000) {
      tick += 3;
      SetClock(transitionClock, tick);
      const int before = engine->CommandsSinceSave();
      ASSERT_TRUE(engine->Exec(-1));
      frames.push_back(Hash(frame));
      // The pass that ends the transition runs the next line too.
      EXPECT_EQ(engine->CommandsSinceSave(), before + (engine->GetState() == SEST_TRANSITION ? 0 : 1));
    }
    EXPECT_TRUE(SamePixels(frame, newScreen));
    EXPECT_TRUE(SamePixels(Front(), newScreen));
    EXPECT_EQ(engine->GetNextStage(), nullptr);

    // The same two screens through a transition of its own.
    CImage source, target, output;
    source.Copy(&oldScreen);
    target.Copy(&newScreen);
    output.Copy(&oldScreen);
    CTransition2 alone;
    alone.SetPictures(&source, &target, &output);
    if (type == 1) alone.SetMaskPicture(w->rule);
    SeedProgramRand(7);
    alone.Start(type, 300);
    std::vector<uint64_t> reference;
    for (uint32_t t = 3;; t += 3) {
      SetClock(transitionClock, t);
      const bool running = alone.Update(false, false);
      reference.push_back(Hash(output));
      if (!running) break;
    }
    EXPECT_EQ(frames, reference);
    if (type != 20) {
      // A real transition shows something between the two screens.
      EXPECT_GT(frames.size(), 2u);
      EXPECT_NE(frames[frames.size() / 2], Hash(oldScreen));
      EXPECT_NE(frames[frames.size() / 2], Hash(newScreen));
    }
  }
}
INSTANTIATE_TEST_SUITE_P(Types, EveryTransitionType, ::testing::ValuesIn(kTypes),
                         [](const ::testing::TestParamInfo<int>& info) { return "type" + std::to_string(info.param); });

TEST_F(StagePictures, AClickOrSkippingCommitsTheStageInTheSamePass) {
  Settings settings("progressInBackground\t1\n");
  for (const bool click : {true, false})
  for (int type : {0, 1, 5, 14}) {
    SCOPED_TRACE(type);
    SCOPED_TRACE(click ? "click" : "skip");
    Start("type" + std::to_string(type) + ".sc");
    RunCommands(3);
    frame.Copy(&Front());
    RunCommands(4);
    SetClock(transitionClock, 6);
    ASSERT_TRUE(engine->Exec(-1));
    ASSERT_EQ(engine->GetState(), SEST_TRANSITION);
    if (click)
      engine->SetClicked();
    else
      engine->setPlayMode(PlayMode::kSkip);
    ASSERT_TRUE(engine->Exec(-1));
    EXPECT_EQ(engine->GetState(), SEST_RUN);
    EXPECT_EQ(engine->CommandsSinceSave(), 5);
    EXPECT_FALSE(transition.IsActive());
    EXPECT_TRUE(SamePixels(frame, to));
    EXPECT_TRUE(SamePixels(Front(), to));
  }
}

TEST_F(StagePictures, WhileSkippingAStageIsInFrontAtOnceAndDrawnAgainLater) {
  Settings settings("progressInBackground\t1\nskipShowing\t1\n");
  Start("type0.sc");
  engine->setPlayMode(PlayMode::kSkip);
  ASSERT_TRUE(engine->IsSkipping());
  RunCommands(4);
  EXPECT_EQ(engine->GetState(), SEST_RUN);
  EXPECT_FALSE(transition.IsActive());
  EXPECT_EQ(engine->GetNextStage(), nullptr);
  EXPECT_TRUE(engine->IsStageRedrawPending());
  CImage want;
  Expected(want, w->plain, 0, 0, {{&w->yu, 400}});
  EXPECT_TRUE(SamePixels(Front(), want));
  // Drawn again after skipping: its transition ends at once.
  engine->setPlayMode(PlayMode::kNormal);
  engine->ApplyStage(false);
  EXPECT_FALSE(engine->IsStageRedrawPending());
  EXPECT_EQ(engine->GetState(), SEST_RUN);
  EXPECT_FALSE(transition.IsActive());
  EXPECT_TRUE(SamePixels(Front(), want));
}

// Skipping stops at the first unread message; before its text the stage the
// skip put up without its transition is drawn again properly, and only once.
TEST_F(StagePictures, ASkippedStageIsDrawnAgainOnceBeforeTheFirstUnreadText) {
  Settings settings("progressInBackground\t1\nskipShowing\t1\nmessageSpeedTBR\t50\n");
  SyntheticGlyphs glyphs;
  Start("unread.sc");
  engine->setPlayMode(PlayMode::kSkip);
  for (int i = 0; i < 20 && engine->GetState() != SEST_TYPING; ++i) ASSERT_TRUE(engine->Exec(-1));
  ASSERT_EQ(engine->GetState(), SEST_TYPING);
  EXPECT_EQ(engine->GetPlayMode(), PlayMode::kNormal);
  EXPECT_TRUE(engine->IsStageRedrawPending());
  ASSERT_TRUE(engine->Exec(-1));  // the first typing step
  EXPECT_FALSE(engine->IsStageRedrawPending());
  EXPECT_FALSE(transition.IsActive());
  CImage want;
  Expected(want, w->plain, 0, 0, {{&w->yu, 400}});
  EXPECT_TRUE(SamePixels(Front(), want));
  // The text goes on typing (its next glyph waits for the clock), the stage stays.
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(engine->Exec(-1));
  EXPECT_EQ(engine->GetState(), SEST_TYPING);
  EXPECT_EQ(engine->GetNextStage(), nullptr);
  EXPECT_FALSE(transition.IsActive());
}

TEST_F(StagePictures, GradientsAndTheFilterReachTheNextStage) {
  Start("filters.sc");
  RunCommands(6);
  CImage background, stand, want;
  background.Copy(&w->plain);
  ImageFilter::SaturationBrightness(&background, 10, 20, 30);
  ImageFilter::OverlayGradient(&background, &w->gradient, -1);
  stand.Copy(&w->yu);
  ImageFilter::ScreenGradient(&stand, &w->gradient2, -1);
  Expected(want, background, 0, 0, {{&stand, 400}});
  EXPECT_TRUE(SamePixels(Front(), want));
  EXPECT_TRUE(engine->OverlayPicture(false).IsValid());
  EXPECT_FALSE(engine->OverlayPicture(true).IsValid());
  EXPECT_TRUE(engine->ScreenPicture(true).IsValid());
  EXPECT_EQ(engine->GetContext()->overlayBGFilename, "grad.png");
  EXPECT_EQ(engine->GetContext()->bgV, 30);

  // The same name again is not loaded again; "*" releases both; the next stage is plain.
  RunCommands(11);
  EXPECT_EQ(CountLogged("ScriptEngine::cmdif_SetOverlay() : load overlayBG <- grad.png\n"), 1);
  EXPECT_TRUE(Logged("ScriptEngine::cmdif_SetOverlay() : overlayBG.Destroy()\n"));
  EXPECT_TRUE(Logged("ScriptEngine::cmdif_SetOverlay() : screenST.Destroy()\n"));
  EXPECT_FALSE(engine->OverlayPicture(false).IsValid());
  EXPECT_FALSE(engine->ScreenPicture(true).IsValid());
  EXPECT_EQ(engine->GetContext()->overlayBGFilename, "");
  Expected(want, w->plain, 0, 0, {});
  EXPECT_TRUE(SamePixels(Front(), want));
}

TEST_F(StagePictures, ARulePictureOfTheWrongSizeIsRefusedAndTheWipeEndsAtOnce) {
  Start("badrule.sc");
  RunCommands(4);
  EXPECT_TRUE(Logged("CTransition2::SetMask() file rule_small.png is not a 800x600 rule picture.\n"));
  EXPECT_FALSE(transition.RulePicture()->IsValid());
  SetClock(transitionClock, 3);
  ASSERT_TRUE(engine->Exec(-1));
  EXPECT_EQ(engine->GetState(), SEST_RUN);
  EXPECT_TRUE(SamePixels(Front(), to));
}

TEST_F(StagePictures, MissingPicturesLeaveBlackAndTheStoryGoesOn) {
  Start("missing.sc");
  RunCommands(3);
  CImage black(800, 600, 32);
  black.Clear();
  EXPECT_TRUE(SamePixels(Front(), black));
  EXPECT_TRUE(Logged("Stage::SetForeground() : nofg.png load failed.\n"));
  EXPECT_FALSE(pages->SmallLayer(pages->FrontIndex())->shown);
}

// Places beyond any screen show as the nearest edge of the background and
// no stand at all, faces included, computed without a wrapped edge.
TEST_F(StagePictures, PlacesFarBeyondTheScreenShowNothingOfTheirStands) {
  ScriptEngine plain(&global, &local, nullptr, nullptr, false);
  ASSERT_TRUE(plain.LoadScript("far.sc"));
  for (int i = 0; i < 10; ++i) ASSERT_TRUE(plain.Exec(-1));
  ASSERT_NE(plain.GetCurrentStage(), nullptr);
  CImage want, shown;
  // The window kept inside the 900x700 background: x at 0, y at its bottom.
  Expected(want, w->wide, 0, 100, {{&w->yu, 400}});
  Screen(shown);
  EXPECT_TRUE(SamePixels(shown, want));
}

TEST_F(StagePictures, ACardGameHidesThePagesFacesAndEffectAndGivesThemBack) {
  Start("faces.sc");
  RunCommands(3);
  ASSERT_NE(engine->GetCurrentStage(), nullptr);
  EyeAnimater* eyes = engine->GetCurrentStage()->Eyes("yu");
  ASSERT_NE(eyes, nullptr);
  CImage before, hidden, after;
  Screen(before);
  effect.visible = true;
  const int front = pages->FrontIndex();

  engine->SetPagesVisible(false);
  EXPECT_FALSE(pages->PageLayer(front)->visible);
  EXPECT_FALSE(effect.visible);
  Screen(hidden);
  CImage empty(800, 600, 32);
  empty.Clear();
  // Nothing of the story is left on the screen, not even a face.
  EXPECT_TRUE(SamePixels(hidden, empty));

  engine->SetPagesVisible(true);
  EXPECT_TRUE(pages->PageLayer(front)->visible);
  EXPECT_TRUE(effect.visible);
  Screen(after);
  EXPECT_TRUE(SamePixels(after, before));
}

// The old faces are frozen into the old page for the transition; the new
// stage's faces, already on the list, stay off it.
TEST_F(StagePictures, TheOldScreenKeepsItsOwnFacesOnly) {
  Start("faces2.sc");
  RunCommands(3);
  CImage oldScreen;
  Screen(oldScreen);
  RunCommands(5);
  ASSERT_EQ(engine->GetState(), SEST_TRANSITION);
  EXPECT_TRUE(SamePixels(from, oldScreen));
  SetClock(transitionClock, 500);
  RunCommands(6);
  CImage newScreen;
  Screen(newScreen);
  EXPECT_TRUE(SamePixels(to, newScreen));
  EXPECT_FALSE(SamePixels(newScreen, oldScreen));
}

TEST_F(StagePictures, AnEffectsEndIsCarriedOutByTheNextStageOnlyOnce) {
  CImage oldScreen, newScreen;
  Expected(oldScreen, w->wide, 40, 30, {{&w->yu, 250}, {&w->ayu, 560}});
  Expected(newScreen, w->plain, 0, 0, {{&w->yu, 400}});
  Start("type0.sc");
  engine->cmdif_SetEffect("Rain", "", -1, -1);
  engine->cmdif_SetEffect("end", "", -1, -1);
  RunCommands(3);
  EXPECT_EQ(engine->GetScreenEffect(), nullptr);
  EXPECT_FALSE(engine->IsEffectEndPending());

  // Rain over the old screen, then its end: the cross-fade starts from the
  // rain and goes to the new stage without it.
  engine->cmdif_SetEffect("Rain", "", -1, -1);
  for (int i = 0; i < 20; ++i) {
    frameTick.fetch_add(10);
    engine->UpdateEffect();
  }
  engine->cmdif_SetEffect("end", "", -1, -1);
  RunCommands(4);
  ASSERT_EQ(engine->GetState(), SEST_TRANSITION);
  EXPECT_FALSE(SamePixels(from, oldScreen));  // the outgoing picture shows the rain
  EXPECT_TRUE(SamePixels(to, newScreen));     // the incoming one does not
  for (int i = 0; i < 500 && engine->GetState() == SEST_TRANSITION; ++i) {
    SetClock(transitionClock, 10 * (i + 1));
    ASSERT_TRUE(engine->Exec(-1));
  }
  EXPECT_EQ(engine->GetScreenEffect(), nullptr);

  // A later stage change leaves the effect that came after alone.
  Start("type0.sc");
  RunCommands(3);
  engine->cmdif_SetEffect("Rain", "", -1, -1);
  RunCommands(4);
  for (int i = 0; i < 500 && engine->GetState() == SEST_TRANSITION; ++i) {
    SetClock(transitionClock, 10 * (i + 1));
    ASSERT_TRUE(engine->Exec(-1));
  }
  EXPECT_NE(engine->GetScreenEffect(), nullptr);
}

// Leaving a story (here in auto mode, in the middle of a transition, with a
// foreground on screen) leaves nothing of it for the menu that follows: the
// pages, their foregrounds and the transition pictures are empty, the
// transition has ended and the screen saver is given back.
TEST_F(StagePictures, TheStorySceneLeavesNothingOfTheStoryBehind) {
  ScreenSaverController saver;  // without a platform saver: its log lines
  screenSaverController = &saver;
  std::string start = "leave.sc";
  std::string* savedStart = startScriptName;
  startScriptName = &start;
  auto game = std::make_unique<SceneGame>();
  ASSERT_TRUE(game->Init());
  ScriptEngine* e = game->GetEngine();
  // On to the second stage's transition.
  for (int i = 0; i < 50 && !(Logged("bg_wide.ani") && e->GetState() == SEST_TRANSITION); ++i) ASSERT_TRUE(game->Exec());
  ASSERT_EQ(e->GetState(), SEST_TRANSITION);
  ASSERT_TRUE(transition.IsActive());
  e->setPlayMode(PlayMode::kAuto);
  ASSERT_TRUE(pages->SmallLayer(pages->FrontIndex())->shown);
  ASSERT_TRUE(Logged("スクリーンセイバーは無効です"));
  log.Clear();
  game.reset();
  startScriptName = savedStart;
  EXPECT_TRUE(Logged("スクリーンセイバーは有効です"));
  screenSaverController = nullptr;

  EXPECT_FALSE(transition.IsActive());
  auto blank = [](const CImage& picture) {
    const auto* p = reinterpret_cast<const uint32_t*>(picture.Bits());
    for (int32_t i = 0; i < picture.Width() * picture.Height(); ++i)
      if (p[i] != 0) return false;
    return true;
  };
  for (int page : {0, 1}) {
    EXPECT_TRUE(blank(*pages->PageImage(page))) << page;
    EXPECT_FALSE(pages->SmallLayer(page)->shown) << page;
    EXPECT_TRUE(blank(*pages->SmallImage(page))) << page;
    EXPECT_EQ(pages->SmallLayer(page)->position.x, 0) << page;
    EXPECT_EQ(pages->PageLayer(page)->position.x, 0) << page;
  }
  EXPECT_TRUE(blank(from));
  EXPECT_TRUE(blank(to));
  // The screen as a menu over it would see it: black, nothing of the story.
  CImage shown;
  Screen(shown);
  EXPECT_TRUE(blank(shown));
}

TEST_F(StagePictures, FinishTransitionShowsTheNewStageAtOnce) {
  Start("type3.sc");
  RunCommands(4);
  ASSERT_EQ(engine->GetState(), SEST_TRANSITION);
  engine->FinishTransition();
  EXPECT_FALSE(transition.IsActive());
  EXPECT_EQ(engine->GetNextStage(), nullptr);
  EXPECT_TRUE(SamePixels(Front(), to));
  EXPECT_TRUE(SamePixels(frame, to));
}

}  // namespace
