// The message panel headless, on synthetic glyphs whose boxes are known (at
// 22: a double-byte glyph 18 x 16, drawn proportionally with an advance of
// 21) and on flat pictures of the panel's sizes; time is the ticks passed in.
#include "story/message/MessagePanel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <map>

#include "platform/DebugOutput.h"
#include "runtime/display/Layer.h"
#include "runtime/stores/Parameters.h"
#include "runtime/stores/quillmoFDParameters.h"
#include "tests/runtime/text/SyntheticGlyphSource.h"
#include "tests/story/message/PanelFixture.h"

namespace {

using panel_fixture::RecordingEngine;

constexpr int kAdvance = 21;     // a double-byte character, proportional
constexpr int kLineHeight = 32;  // 22 + ruby 10

uint64_t Hash(const CImage& image) {
  uint64_t h = 1469598103934665603ull;
  const uint8_t* p = image.Bits();
  for (uint32_t i = 0; i < image.Size(); ++i) h = (h ^ p[i]) * 1099511628211ull;
  return h;
}

class MessagePanelTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(world.Ready());
    debug_output::SetSink([this](const std::string& line) { log.push_back(line); });
    panel = std::make_unique<MessagePanel>(&engine, &engine, &world.gui);
    panel->SetLipSyncStop([this] { ++engine.lipSyncStops; });
  }
  void TearDown() override {
    panel.reset();
    debug_output::SetSink(nullptr);
    parameters = nullptr;
  }
  void EnterMode(PanelMode mode) {
    panel->SetMode(mode, -1);
    panel->CompleteModeChange();
  }
  // Types the whole text step by step; the number of steps that reported more.
  int TypeAll(int limit = 2000) {
    int steps = 0;
    while (panel->Step(false, true) && steps < limit) ++steps;
    return steps;
  }
  bool Logged(const std::string& line) const { return std::find(log.begin(), log.end(), line) != log.end(); }
  // The frame over a grey backdrop, as the presenter would compose it.
  const CImage& Frame() {
    frame.Create(800, 600, 32);
    frame.ClearToColor(0x404040);
    world.list.DrawLayers(&frame, true);
    return frame;
  }
  // Written next to the test program, to be looked at.
  void Keep(const CImage& image, const std::string& name) {
    image.SavePNG(std::string(QUILLMO_BINARY_DIR) + "/tests/story/message/" + name);
  }

  SyntheticGlyphs glyphs;
  panel_fixture::World world{testing::UnitTest::GetInstance()->current_test_info()->name()};
  RecordingEngine engine;
  std::unique_ptr<MessagePanel> panel;
  std::vector<std::string> log;
  CImage frame;
};

TEST_F(MessagePanelTest, StartsInModeZeroWithNothingShown) {
  EXPECT_TRUE(panel->IsInitialised());
  EXPECT_EQ(panel->Mode(), PanelMode::kNone);
  EXPECT_EQ(panel->FadeStepSize(), 16);
  EXPECT_TRUE(panel->IsVisible());
  EXPECT_FALSE(panel->HasPendingChange());
  EXPECT_EQ(panel->PanelLayer(), nullptr);
  EXPECT_EQ(world.list.Count(), 0u);
  EXPECT_FALSE(panel->SetMode(PanelMode::kNone, 5));
  EXPECT_EQ(panel->FadeStepSize(), 5);  // the step is taken even without a change
  EXPECT_FALSE(panel->ToggleVisible());
  EXPECT_TRUE(panel->IsVisible());
}

// Per mode: where the layers stand, how high they lie, and where the drawers write.
TEST_F(MessagePanelTest, EveryModePlacesItsLayersAndTextAreas) {
  struct Case {
    int mode;
    POINT panelAt;
    POINT panelSize;
    bool boxShown;
    POINT boxAt;
    int32_t boxPriority;
    RECT nameArea, textArea;
  };
  const int h = panel_fixture::kWindowHeight;
  const Case cases[] = {
      {1, {0, 600 - h}, {800, h}, false, {0, 0}, 50010, {38, h - 144, 764, h - 16}, {38, h - 144, 764, h}},
      {2, {0, 0}, {800, 600}, false, {0, 0}, 50010, {26, 12, 114, 588}, {114, 12, 774, 588}},
      {3, {0, 525}, {800, 75}, true, {0, 0}, 50010, {26, 5, 114, 85}, {114, 5, 774, 85}},
      {10, {17, 412}, {800, h}, true, {700, 451}, 50011, {0, 0, 0, 0}, {13, 44, 675, 174}},
  };
  // These rows check the panel's own table: every mode it has is here, but
  // the empty one, which shows nothing.
  ASSERT_EQ(std::size(MessagePanel::kModeLayouts), std::size(cases) + 1);
  ASSERT_NE(MessagePanel::Layout(PanelMode::kNone), nullptr);
  EXPECT_EQ(MessagePanel::Layout(PanelMode::kNone)->picture, nullptr);
  for (const Case& c : cases) ASSERT_NE(MessagePanel::Layout(PanelModeOf(c.mode)), nullptr) << c.mode;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    ASSERT_TRUE(panel->SetMode(PanelModeOf(c.mode), -1));
    Layer* fresh = panel->NewPanelLayer();
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(fresh->alpha, 0);
    EXPECT_EQ(fresh->priority, 50010);
    panel->CompleteModeChange();
    Layer* p = panel->PanelLayer();
    Layer* b = panel->BoxLayer();
    ASSERT_EQ(p, fresh);
    EXPECT_EQ(p->alpha, 255);
    EXPECT_TRUE(p->shown);
    EXPECT_EQ(p->position.x, c.panelAt.x);
    EXPECT_EQ(p->position.y, c.panelAt.y);
    EXPECT_EQ(panel->PanelPicture()->Width(), c.panelSize.x);
    EXPECT_EQ(panel->PanelPicture()->Height(), c.panelSize.y);
    EXPECT_EQ(b->shown, c.boxShown);
    EXPECT_EQ(b->priority, c.boxPriority);
    if (c.boxShown) {
      EXPECT_EQ(b->position.x, c.boxAt.x);
      EXPECT_EQ(b->position.y, c.boxAt.y);
    }
    const RECT n = panel->NameDrawer().ClipRect(), t = panel->TextDrawer().ClipRect();
    EXPECT_EQ(std::vector<int>({n.left, n.top, n.right, n.bottom}),
              std::vector<int>({c.nameArea.left, c.nameArea.top, c.nameArea.right, c.nameArea.bottom}));
    EXPECT_EQ(std::vector<int>({t.left, t.top, t.right, t.bottom}),
              std::vector<int>({c.textArea.left, c.textArea.top, c.textArea.right, c.textArea.bottom}));
    // Only the current two layers remain in the list.
    EXPECT_EQ(world.list.Count(), 2u);
  }
  EnterMode(PanelMode::kNone);
  EXPECT_FALSE(panel->PanelLayer()->shown);
  EXPECT_EQ(panel->PanelPicture(), nullptr);
  EXPECT_TRUE(Logged("ScriptEngine::setMessagePanelTextDrawer() is called.\n"));
}

TEST_F(MessagePanelTest, FadeStepIsTakenFromTheScriptOrSixteen) {
  const std::pair<int, int> steps[] = {{-1, 16}, {0, 16}, {1, 1}, {32, 32}, {300, 300}};
  int mode = 1;
  for (auto [given, taken] : steps) {
    mode = mode == 1 ? 2 : 1;
    EXPECT_TRUE(panel->SetMode(PanelModeOf(mode), given));
    EXPECT_EQ(panel->FadeStepSize(), taken) << given;
  }
}

// The mend of the use after free: an unknown mode is refused before the
// current pictures go, so the drawers keep valid ones.
TEST_F(MessagePanelTest, IllegalModeIsRefusedBeforeAnythingIsFreed) {
  EnterMode(PanelMode::kWindow);
  panel->SetMessage("", "あいう", true, true);
  TypeAll();
  Layer* layer = panel->PanelLayer();
  CImage* picture = panel->PanelPicture();
  const uint64_t before = Hash(*picture);
  for (int bad : {4, -1, 11, 9}) {
    log.clear();
    EXPECT_FALSE(panel->SetMode(PanelModeOf(bad), 8)) << bad;
    EXPECT_TRUE(Logged("ScriptEngine::setMessagePanel() : illegal mode " + std::to_string(bad) + "\n"));
    EXPECT_EQ(panel->Mode(), PanelMode::kWindow);
    EXPECT_EQ(panel->FadeStepSize(), 16);
    EXPECT_FALSE(panel->HasPendingChange());
  }
  panel->CompleteModeChange();  // as the engine's replay would call it
  EXPECT_EQ(panel->PanelLayer(), layer);
  EXPECT_EQ(panel->PanelPicture(), picture);
  EXPECT_EQ(Hash(*picture), before);
  // The next message goes into the same, still valid picture.
  panel->SetMessage("", "えお", true, true);
  EXPECT_EQ(TypeAll(), 2);
  EXPECT_NE(Hash(*picture), before);
}

// A message in mode 1 with its speaker, one glyph per step, held at \p.
TEST_F(MessagePanelTest, ModeOneTypesOneGlyphPerStepAndStopsAtAPause) {
  EnterMode(PanelMode::kWindow);
  const RECT area = panel->TextDrawer().ClipRect();
  ASSERT_TRUE(panel->SetMessage("灯里", "あい\\pう", true, true));
  EXPECT_EQ(engine.speakerKey, "灯里");
  EXPECT_EQ(engine.lipSyncStops, 1);
  // The name is on the first line, the text starts at the second.
  EXPECT_EQ(panel->NameDrawer().GetPenY(), area.top);
  EXPECT_GT(panel->NameDrawer().GetPenX(), area.left);
  struct StepView {
    bool more;
    int x, y;
    size_t hooks;
  };
  std::vector<StepView> seen;
  for (int i = 0; i < 5; ++i) {
    const bool more = panel->Step(false, true);
    seen.push_back({more, panel->TextDrawer().GetPenX(), panel->TextDrawer().GetPenY(), engine.hooks.size()});
  }
  const int row = area.top + kLineHeight;
  EXPECT_TRUE(seen[0].more);
  EXPECT_EQ(seen[0].x, area.left + kAdvance);
  EXPECT_EQ(seen[0].y, row);
  EXPECT_EQ(seen[1].x, area.left + 2 * kAdvance);
  EXPECT_EQ(seen[1].hooks, 0u);
  // The pause: the step ends there and the engine is told.
  EXPECT_TRUE(seen[2].more);
  EXPECT_EQ(seen[2].x, area.left + 2 * kAdvance);
  ASSERT_EQ(engine.hooks, std::vector<std::string>{"pause"});
  EXPECT_TRUE(seen[3].more);
  EXPECT_EQ(seen[3].x, area.left + 3 * kAdvance);
  EXPECT_FALSE(seen[4].more);
  Keep(Frame(), "mode1_message.png");
}

TEST_F(MessagePanelTest, EveryEscapeReachesTheEngineHooksOnlyWhenAsked) {
  EnterMode(PanelMode::kWindow);
  panel->SetMessage("", "あ\\wい\\vう\\aえ\\pお", true, true);
  TypeAll();
  EXPECT_EQ(engine.hooks, (std::vector<std::string>{"wait", "voice", "inline", "pause"}));
  engine.hooks.clear();
  panel->SetMessage("", "あ\\wい\\vう\\aえ\\pお", true, true);
  EXPECT_FALSE(panel->Step(true, false));  // all at once, no hooks: through the pause
  EXPECT_TRUE(engine.hooks.empty());
}

struct SpeakerCase {
  const char* written;
  int display;
  const char* key;
};

// "@" hides the name, "#" shows none; the key loses the mark and every space,
// walked by characters (a trail byte 0x81 or a misaligned full-width space).
TEST_F(MessagePanelTest, SpeakerFormsGiveTheDisplayAndTheKey) {
  const SpeakerCase cases[] = {
      {"灯里", 0, "灯里"},
      {"@灯里", 1, "灯里"},
      {"#楓", 2, "楓"},
      {"灯　里", 0, "灯里"},
      {"A　B", 0, "AB"},  // the full-width space at an odd offset
      {"A B  C", 0, "ABC"},
      {"x\x88\x81@y", 0, "x\x88\x81@y"},  // 0x81 is a trail byte here, the "@" a character
      {"@", 1, ""},
      {"#", 2, ""},
      {"@@", 1, "@"},
      {"\x88", 0, "\x88"},  // a lone lead byte at the end is kept
  };
  for (const SpeakerCase& c : cases) {
    engine.speakerKey = "unset";
    EXPECT_EQ(panel->GetSpeakerDisplay(c.written, true), c.display) << c.written;
    EXPECT_EQ(engine.speakerKey, c.key) << c.written;
  }
  engine.speakerKey = "kept";
  EXPECT_EQ(panel->GetSpeakerDisplay("@楓", false), 1);
  EXPECT_EQ(engine.speakerKey, "kept");
  EXPECT_EQ(panel->GetSpeakerDisplay("", true), 0);
  EXPECT_EQ(engine.speakerKey, "");
}

TEST_F(MessagePanelTest, HiddenAndAbsentNamesInModeOne) {
  EnterMode(PanelMode::kWindow);
  const RECT area = panel->TextDrawer().ClipRect();
  // "？？？" in brackets: five double-byte characters.
  panel->SetMessage("@灯里", "あ", true, true);
  EXPECT_EQ(panel->NameDrawer().GetPenX(), area.left + 5 * kAdvance);
  EXPECT_EQ(panel->TextDrawer().GetPenY(), area.top + kLineHeight);
  EXPECT_EQ(engine.speakerKey, "灯里");
  // "#": no name, but the text still starts on the second line.
  panel->SetMessage("#楓", "あ", true, true);
  EXPECT_EQ(panel->NameDrawer().GetPenX(), area.left);
  EXPECT_EQ(panel->TextDrawer().GetPenY(), area.top + kLineHeight);
  // No speaker: the text takes the first line.
  panel->SetMessage("", "あ", true, true);
  EXPECT_EQ(panel->TextDrawer().GetPenY(), area.top);
  EXPECT_EQ(engine.speakerKey, "");
}

TEST_F(MessagePanelTest, ModeTwoKeepsAPageForOneNumber) {
  EnterMode(PanelMode::kPage);
  const RECT text = panel->TextDrawer().ClipRect(), name = panel->NameDrawer().ClipRect();
  panel->SetMessage("灯里", "あい", true, true);
  EXPECT_EQ(panel->GetTextRow(), text.top);
  TypeAll();
  panel->SetMessage("楓", "う", false, true);
  EXPECT_EQ(panel->GetTextRow(), text.top + kLineHeight);
  EXPECT_EQ(panel->TextDrawer().GetPenX(), text.left);
  // The name is printed on the row of its message, in the left column.
  EXPECT_EQ(panel->NameDrawer().GetPenY(), text.top + kLineHeight);
  EXPECT_GT(panel->NameDrawer().GetPenX(), name.left);
  TypeAll();
  Keep(Frame(), "mode2_page.png");
  // Same number again with the pen at the line start: both pens stay.
  panel->SetPenRow(text.top + 3 * kLineHeight);
  panel->SetMessage("", "え", false, true);
  EXPECT_EQ(panel->GetTextRow(), text.top + 3 * kLineHeight);
  // A new number wipes the page.
  panel->SetMessage("", "お", true, true);
  EXPECT_EQ(panel->GetTextRow(), text.top);
  EXPECT_EQ(Hash(*panel->PanelPicture()), Hash(*panel->CleanPicture()));
}

TEST_F(MessagePanelTest, PauseMarksAnimateAndTheNextPageMarkIsChosenInModeTwo) {
  EnterMode(PanelMode::kWindow);
  panel->SetMessage("", "あ", true, true);
  TypeAll();
  CImage* picture = panel->PanelPicture();
  const uint64_t typed = Hash(*picture);
  std::vector<uint64_t> frames;
  for (uint32_t t : {0u, 5u, 10u, 20u, 30u, 40u}) {
    panel->AnimateMark(t);
    frames.push_back(Hash(*picture));
  }
  EXPECT_NE(frames[0], typed);
  EXPECT_EQ(frames[1], frames[0]);  // less than ten ticks: no move
  EXPECT_NE(frames[2], frames[1]);
  EXPECT_NE(frames[3], frames[2]);
  EXPECT_NE(frames[4], frames[3]);
  EXPECT_EQ(frames[5], frames[0]);  // four frames, then round again
  panel->FlushMark();
  EXPECT_EQ(Hash(*picture), typed);

  // The mark's colour tells which picture is used: yellow pauses, cyan ends a page.
  auto markColour = [&](int number, int next) {
    panel->SetPauseMark(number, next);
    panel->SetMessage("", "あ", true, true);
    TypeAll();
    panel->AnimateMark(0);
    const CTextDrawer& d = panel->TextDrawer();
    const int x = ((d.GetPenX() + 5) & ~1) + panel_fixture::kMarkSize / 2;
    const int y = d.GetPenY() + kLineHeight - panel_fixture::kMarkSize + 2 + panel_fixture::kMarkSize / 2;
    // Blending an opaque mark may round a channel down by one.
    const uint32_t c = panel->PanelPicture()->GetPixel(x, y) & 0xF0F0F0;
    panel->FlushMark();
    return c;
  };
  EXPECT_EQ(markColour(3, 4), 0x00F0F0u);  // mode 1: always the pause mark
  EnterMode(PanelMode::kPage);
  EXPECT_EQ(markColour(3, 4), 0xF0F000u);
  EXPECT_EQ(markColour(3, 3), 0x00F0F0u);
}

TEST_F(MessagePanelTest, CrossFadeStepsAndCompletes) {
  EnterMode(PanelMode::kWindow);
  ASSERT_TRUE(panel->SetMode(PanelMode::kPage, -1));
  Layer* oldPanel = panel->PanelLayer();
  Layer* newPanel = panel->NewPanelLayer();
  struct Tick {
    uint32_t t;
    bool running;
    int32_t fresh, old;
  };
  for (const Tick& k : {Tick{0, true, 0, 255}, Tick{4, true, 64, 191}, Tick{15, true, 240, 15},
                        Tick{16, false, 255, 0}, Tick{400, false, 255, 0}}) {
    EXPECT_EQ(panel->FadeStep(k.t), k.running) << k.t;
    EXPECT_EQ(newPanel->alpha, k.fresh) << k.t;
    EXPECT_EQ(oldPanel->alpha, k.old) << k.t;
  }
  panel->FadeStep(8);
  const CImage& half = Frame();
  Keep(half, "crossfade_1_to_2.png");
  // Half-way: a pixel of the page area above the window is only the page at opacity 128.
  const uint32_t above = half.GetPixel(400, 100) & 0xFFFFFF;
  EXPECT_NE(above, 0x404040u);
  panel->CompleteModeChange();
  EXPECT_EQ(panel->PanelLayer(), newPanel);
  EXPECT_EQ(newPanel->alpha, 255);
  EXPECT_EQ(world.list.Count(), 2u);

  // A step of 300 ends at the first call; a huge one does not overflow.
  ASSERT_TRUE(panel->SetMode(PanelMode::kBands, 300));
  EXPECT_FALSE(panel->FadeStep(0));
  ASSERT_TRUE(panel->SetMode(PanelMode::kWindow, 2000000000));
  EXPECT_FALSE(panel->FadeStep(3));
  EXPECT_EQ(panel->NewPanelLayer()->alpha, 255);
}

// The pictures of each mode and of a cross-fade, against the hashes of the
// frames written next to the test program.
TEST_F(MessagePanelTest, FramesOfEachModeMatchTheirPictures) {
  std::map<std::string, uint64_t> hashes;
  for (int mode : {1, 2, 3, 10}) {
    EnterMode(PanelModeOf(mode));
    panel->SetMessage(mode == 10 ? "楓" : "灯里", "あいうえお\\nかきくけこ", true, true);
    TypeAll();
    panel->AnimateMark(0);
    const std::string name = "mode" + std::to_string(mode) + ".png";
    Keep(Frame(), name);
    hashes[name] = Hash(frame);
  }
  ASSERT_TRUE(panel->SetMode(PanelMode::kWindow, -1));
  panel->FadeStep(8);
  Keep(Frame(), "crossfade_10_to_1.png");
  hashes["crossfade"] = Hash(frame);
  const std::map<std::string, uint64_t> expected = {
      {"mode1.png", 0x1dd286658be3898bull},  {"mode2.png", 0x3944dba39b4cdf03ull},
      {"mode3.png", 0xe1c6a1e6d90c5043ull},  {"mode10.png", 0xc1f2613b389dc5aaull},
      {"crossfade", 0xa2b2b495f99a8c56ull},
  };
  for (const auto& [name, h] : expected) EXPECT_EQ(hashes[name], h) << name;
}

TEST_F(MessagePanelTest, ModeTenButtonsAreMadeOnceAndFollowThePlayMode) {
  quillmoFDParameters settings(world.Dir().string() + "/");
  parameters = &settings;
  settings.SetPlayMode(false);
  EnterMode(PanelMode::kSmallWindow);
  ASSERT_EQ(world.gui.Count(), 5u);
  const int ys[] = {451, 480, 508, 537, 565};
  for (int i = 0; i < 5; ++i) {
    GUIComponent& b = panel->Button(i);
    char id[16];
    std::snprintf(id, sizeof id, "button%02d", i);
    EXPECT_EQ(world.gui.At(static_cast<size_t>(i)), &b);
    EXPECT_EQ(b.GetID(), id);
    EXPECT_TRUE(b.IsEnabled());
    EXPECT_FALSE(b.IsFocusable());
    EXPECT_EQ(b.GetLayer(), panel->BoxLayer());
    // Hit areas in screen terms.
    EXPECT_TRUE(b.HitTest(700, ys[i]));
    EXPECT_TRUE(b.HitTest(700 + 74, ys[i] + 27));
    EXPECT_FALSE(b.HitTest(700 + 75, ys[i]));
  }
  CImage* skip = panel->Button(3).GetNormalImage();
  EnterMode(PanelMode::kWindow);
  EXPECT_FALSE(panel->Button(0).IsEnabled());
  EXPECT_EQ(panel->Button(0).GetLayer(), nullptr);
  settings.SetPlayMode(true);
  EnterMode(PanelMode::kSmallWindow);
  EXPECT_EQ(world.gui.Count(), 5u);  // not added again
  EXPECT_NE(panel->Button(3).GetNormalImage(), skip);
  settings.SetPlayMode(false);
  panel->RefreshLayout();
  EXPECT_EQ(panel->Button(3).GetNormalImage(), skip);
  panel->LockButtons(true);
  for (int i = 0; i < 5; ++i) EXPECT_FALSE(panel->Button(i).IsEnabled());
  panel->LockButtons(false);
  EXPECT_TRUE(panel->Button(4).IsEnabled());
  panel->HandleMouseClicked("button02");
  EXPECT_TRUE(Logged("HandleMouseClicked() : button02\n"));
  panel->destroy();
  EXPECT_EQ(world.gui.Count(), 0u);
  EXPECT_EQ(world.list.Count(), 0u);
}

// Mode 10 shows a speaker as a cell of the strip; without a cell the corner is
// cleared in the wiping copy, so it shows through from the next message on.
TEST_F(MessagePanelTest, ModeTenShowsTheSpeakerAsACellOfTheStrip) {
  EnterMode(PanelMode::kSmallWindow);
  ASSERT_NE(panel->SpeakerStrip(), nullptr);
  panel->SetMessage("楓", "あ", true, true);
  EXPECT_EQ(panel->PanelPicture()->GetPixel(48, 16) & 0xFFFFFF, 0x00FF00u);
  panel->SetMessage("誰か", "あ", true, true);
  EXPECT_EQ(panel->CleanPicture()->GetPixel(48, 16) >> 24, 0u);
  EXPECT_NE(panel->PanelPicture()->GetPixel(48, 16) >> 24, 0u);  // wiped before the clear
  panel->SetMessage("", "い", true, true);
  EXPECT_EQ(panel->PanelPicture()->GetPixel(48, 16) >> 24, 0u);
}

TEST_F(MessagePanelTest, ShowingAndHidingTouchesOnlyTheCurrentLayers) {
  EnterMode(PanelMode::kBands);
  EXPECT_FALSE(panel->SetVisible(true));
  EXPECT_TRUE(panel->ToggleVisible());
  EXPECT_FALSE(panel->IsVisible());
  EXPECT_FALSE(panel->PanelLayer()->shown);
  EXPECT_FALSE(panel->BoxLayer()->shown);
  EXPECT_FALSE(panel->SetVisible(false));
  EXPECT_TRUE(panel->SetVisible(true));
  EXPECT_TRUE(panel->PanelLayer()->shown);
  EXPECT_TRUE(panel->BoxLayer()->shown);
}

// A message longer than the panel is cut where the panel's text area ends:
// nothing outside it changes, on the picture or on the screen.
TEST_F(MessagePanelTest, TooLongMessageIsCutAtThePanelsEdge) {
  std::string longText;
  for (int i = 0; i < 400; ++i) longText += "あ";
  for (int mode : {1, 2, 3, 10}) {
    SCOPED_TRACE(mode);
    EnterMode(PanelModeOf(mode));
    const CImage* clean = panel->CleanPicture();
    const RECT area = panel->TextDrawer().ClipRect();
    panel->SetMessage("", longText + "\\n" + longText, true, true);
    // Every changed rectangle lies on the panel's picture, within the text area.
    const Layer* layer = panel->PanelLayer();
    const RECT onScreen = layer->Area();
    auto checkDirty = [&] {
      for (int i = 0; i < world.dirty.Count(); ++i) {
        if (!world.dirty.IsValid(i)) continue;
        const RECT& r = world.dirty.Rect(i);
        ASSERT_GE(r.left, onScreen.left + area.left);
        ASSERT_GE(r.top, onScreen.top + area.top);
        ASSERT_LE(r.right, std::min<int>(onScreen.right, onScreen.left + area.right));
        ASSERT_LE(r.bottom, std::min<int>(onScreen.bottom, onScreen.top + area.bottom));
      }
      world.dirty.Reset();
    };
    world.dirty.Reset();
    int steps = 0;
    for (; steps < 5000 && panel->Step(false, true); ++steps) checkDirty();
    panel->AnimateMark(0);
    checkDirty();
    EXPECT_FALSE(panel->TextDrawer().IsMarkShown());
    // Only what fits is typed glyph by glyph; the rest went at once.
    const int rows = (area.bottom - area.top) / kLineHeight;
    EXPECT_LE(steps, rows * ((area.right - area.left) / kAdvance + 1) + 2);
    const CImage* picture = panel->PanelPicture();
    int outside = 0, inside = 0;
    for (int y = 0; y < picture->Height(); ++y)
      for (int x = 0; x < picture->Width(); ++x) {
        const bool in = x >= area.left && x < area.right && y >= area.top && y < area.bottom;
        if (mode == 10 && x < 96 && y < 32) continue;  // the name corner, cleared in the wiping copy
        const bool changed = picture->GetPixelRaw(x, y) != clean->GetPixelRaw(x, y);
        (in ? inside : outside) += changed;
      }
    EXPECT_GT(inside, 0);
    EXPECT_EQ(outside, 0);
    panel->FlushMark();
  }
}

TEST_F(MessagePanelTest, ColoursGoToTheDrawersAsWritten) {
  EnterMode(PanelMode::kWindow);
  EXPECT_EQ(panel->TextDrawer().Color(), 0xFFFFFFu);
  panel->SetColors(StoryColor::FromColorRef(0x64FAFA), StoryColor::FromColorRef(0x3CA0A0));
  EXPECT_EQ(panel->NameDrawer().Color(), 0x64FAFAu);
  EXPECT_EQ(panel->TextDrawer().Color(), 0x3CA0A0u);
  // Drawn: 0x64FAFA is red 0xFA, green 0xFA, blue 0x64 on the picture.
  panel->SetTextColor(StoryColor::FromColorRef(0x64FAFA));
  panel->SetMessage("", "■", true, true);
  TypeAll();
  const RECT area = panel->TextDrawer().ClipRect();
  const uint32_t pixel = panel->PanelPicture()->GetPixelRaw(area.left + 6, area.top + 10 + 10);
  EXPECT_EQ(pixel & 0xFFFFFF, 0xFAFA64u);  // stored blue low: 0xRRGGBB read as a word
}

TEST(StoryColor, OneLayoutForEveryLiteral) {
  constexpr StoryColor select = StoryColor::FromColorRef(0xC8C8FF);
  static_assert(select.Red() == 255 && select.Green() == 200 && select.Blue() == 200);
  static_assert(StoryColor::FromRgb(0x77, 0x99, 0xFF).ColorRef() == 0xFF9977u);
  uint8_t alpha = 0;
  constexpr uint32_t constant = 0xFF7799FFu;
  const StoryColor tint = StoryColor::FromArgb(constant, &alpha);
  EXPECT_EQ(alpha, 0xFF);
  EXPECT_EQ(tint.Red(), 0x77);
  EXPECT_EQ(tint.Green(), 0x99);
  EXPECT_EQ(tint.Blue(), 0xFF);
  EXPECT_EQ(tint.Pixel(0x80), 0x807799FFu);
  EXPECT_EQ(StoryColor::FromColorRef(0x12345678).ColorRef(), 0x345678u);
}

}  // namespace
