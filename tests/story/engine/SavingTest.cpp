// Saving and loading a story through the engine, headless on the manual
// clock: the file's bytes, a round trip that writes the same body again, the
// resumed message, refusals that leave the running story exactly as it was,
// full disks that keep the old slot, the automatic and quick saves, and the
// message snapshot after a load and a chain.
#include <gtest/gtest.h>
#include <zlib.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "platform/headless/HeadlessWindow.h"
#include "runtime/base/CMultimediaTimer.h"
#include "runtime/base/Clocks.h"
#include "runtime/display/DirtyRectList.h"
#include "runtime/display/LayerList.h"
#include "runtime/display/MainWindow.h"
#include "runtime/gui/GUIManager.h"
#include "runtime/scene/SaveThumbnail.h"
#include "runtime/scene/Scene.h"
#include "runtime/scene/SceneDriver.h"
#include "runtime/scene/StartScriptName.h"
#include "runtime/display/InitGraphics.h"
#include "story/engine/SceneGame.h"
#include "runtime/stores/Parameters.h"
#include "runtime/stores/quillmoFDParameters.h"
#include "runtime/stores/ScriptLoad.h"
#include "runtime/stores/ScriptSave.h"
#include "runtime/stores/VariableStore.h"
#include "story/engine/Backlog.h"
#include "story/engine/ScriptEngine.h"
#include "story/script/ScriptEngineContext.h"
#include "tests/runtime/text/SyntheticGlyphSource.h"
#include "tests/story/EngineScreenTest.h"
#include "tests/story/StoryFixture.h"
#include "tests/story/message/PanelFixture.h"
#include "tests/support/FileSizeLimit.h"

namespace {

const char kId[] = "Zavell/EMBERWICKLANTERN 1.00";


std::vector<uint8_t> ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// A save file cut into its header strings, route and inflated body.
struct SaveFile {
  std::string id, comment, body;
  int32_t route = 0;
  std::vector<uint8_t> stream;
};
SaveFile Parse(const std::string& path) {
  SaveFile f;
  const std::vector<uint8_t> bytes = ReadBytes(path);
  size_t i = 0;
  while (i < bytes.size() && bytes[i]) f.id.push_back(static_cast<char>(bytes[i++]));
  ++i;
  while (i < bytes.size() && bytes[i]) f.comment.push_back(static_cast<char>(bytes[i++]));
  ++i;
  if (i + 4 > bytes.size()) return f;
  f.route = static_cast<int32_t>(bytes[i] | bytes[i + 1] << 8 | bytes[i + 2] << 16 | uint32_t(bytes[i + 3]) << 24);
  f.stream.assign(bytes.begin() + static_cast<long>(i) + 4, bytes.end());
  z_stream z{};
  inflateInit(&z);
  z.next_in = f.stream.data();
  z.avail_in = static_cast<uInt>(f.stream.size());
  std::vector<char> out(1 << 16);
  int r = Z_OK;
  while (r == Z_OK) {
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    r = inflate(&z, Z_NO_FLUSH);
    f.body.append(out.data(), out.size() - z.avail_out);
  }
  inflateEnd(&z);
  return f;
}

// The running story as a test can see it, to tell that a refused load changed nothing.
struct Snapshot {
  VariableList variables;
  int pointer, state;
  const ScriptPool* pool;
  std::vector<std::string> context, messageSnapshot, backlog;
  bool operator==(const Snapshot&) const = default;
};

// The story scene's stand-in: slot names from the save directory, and the
// save straight into the engine, as the story scene does without a frame.
class SlotScene : public Scene {
 public:
  bool GetSaveFilePaths(int number, std::string& save, std::string& thumbnail) override {
    numbers.push_back(number);
    return MakeSaveFilePath(number, save) && MakeThumbnailFilePath(number, thumbnail);
  }
  bool SaveWithThumbnail(const std::string& save, const std::string&, const std::string& comment,
                         int limit) override {
    limits.push_back(limit);
    return engine != nullptr && engine->SaveGame(save, kId, comment, limit);
  }
  ScriptEngine* engine = nullptr;
  std::vector<int> numbers, limits;
};

class SavingTest : public EngineScreenTest {
 protected:
  void SetUp() override {
    ScriptArchiveTest::SetUp();
    PutPanelPictures();
    SetUpScreen(dir.Path() + "save/");
    settings->SetMessageSpeedTBR(0);
    settings->autoSaveCycle = 0;
    storyVariables = &local;
    currentScene = &scene;
  }
  void TearDown() override {
    currentScene = nullptr;
    storyVariables = nullptr;
    TearDownScreen();
    ScriptArchiveTest::TearDown();
  }
  std::unique_ptr<ScriptEngine> Make(const std::string& script = "a.sc") {
    auto e = std::make_unique<ScriptEngine>(&global, &local, nullptr, &gui, false);
    EXPECT_TRUE(e->LoadScript(script.c_str()));
    scene.engine = e.get();
    return e;
  }
  // Passes until the story waits for a click at message `number`.
  void RunToMessage(ScriptEngine& e, int number) {
    for (int n = 0; n < 400; ++n) {
      if (e.GetState() == SEST_WAITCLICK && e.GetMessageNumber() == number) return;
      if (e.GetState() == SEST_WAITCLICK || e.GetState() == SEST_INLINE_PAUSE) e.OnKeyDown(VK_RETURN, 0);
      ASSERT_TRUE(Pass(e));
    }
    FAIL() << "no click wait at message " << number;
  }
  static std::vector<std::string> Lines(const ScriptEngineContext* c) {
    std::vector<std::string> lines;
    if (c) c->Serialize(lines);
    return lines;
  }
  Snapshot Take(ScriptEngine& e) {
    Snapshot s{local.Entries(), e.GetPointer(), e.GetState(), e.GetPool(), Lines(e.GetContext()),
               Lines(e.GetMessageSnapshot()), {}};
    for (int i = 0; i < e.GetBacklog().Count(); ++i) e.GetBacklog().Entry(i)->Serialize(s.backlog);
    return s;
  }
  void AddBacklog(ScriptEngine& e, int n) {
    for (int i = 0; i < n; ++i)
      e.GetBacklog().Add("v" + std::to_string(i), "灯里", "言葉 " + std::to_string(i), i, 0, e.GetContext());
  }
  std::string Slot(const std::string& name) { return dir.File("save/" + name); }

  SlotScene scene;

};

const char kStory[] =
    ".panel 1 255\n"
    ".set route = 3\n"
    ".set b = 2\n"
    ".set a = 1\n"
    ".message 10 * 灯里 一つ目\n"
    ".set counted = 1\n"
    ".message 20 * * 二つ目\n"
    ".set after = 1\n"
    ".message 30 * * 三つ目\n"
    ".end\n";

TEST_F(SavingTest, TheFileHoldsTheHeaderThenTheVariablesAndTheBacklog) {
  Scripts({{"a.sc", kStory}});
  auto e = Make();
  RunToMessage(*e, 20);
  AddBacklog(*e, 2);
  const auto before = local.Entries();
  ASSERT_TRUE(e->SaveGame(Slot("embr0012.sav"), kId, "", -1));
  const SaveFile f = Parse(Slot("embr0012.sav"));
  EXPECT_EQ(f.id, kId);
  EXPECT_EQ(f.comment, "");
  EXPECT_EQ(f.route, 3);
  ASSERT_GE(f.stream.size(), 2u);
  EXPECT_EQ(f.stream[0], 0x78);
  EXPECT_EQ(f.stream[1], 0x9C);
  // The context from before message 20, its keys first, then a and b in order.
  const size_t begin = f.body.find("<begin variables>\n!");
  const size_t id = f.body.find("!script_ID\t20\n");
  const size_t a = f.body.find("\na\t1\n"), b = f.body.find("\nb\t2\n");
  const size_t end = f.body.find("<end variables>\n<<begin backlog>>\n");
  EXPECT_EQ(begin, 0u);
  EXPECT_TRUE(begin < id && id < a && a < b && b < end && end != std::string::npos) << f.body;
  EXPECT_NE(f.body.find("!script_Filename\ta.sc\n"), std::string::npos);
  EXPECT_EQ(f.body.find("\tcounted"), std::string::npos);
  EXPECT_EQ(f.body.substr(f.body.size() - 19), "ZZ\n<<end backlog>>\n");
  // Saving changed nothing of the story's variables.
  EXPECT_EQ(local.Entries(), before);
  EXPECT_EQ(e->CommandsSinceSave(), 0);
}

TEST_F(SavingTest, SaveLoadAndSaveAgainWriteTheSameBody) {
  Scripts({{"a.sc", kStory}});
  auto first = Make();
  AddBacklog(*first, 3);
  RunToMessage(*first, 20);
  const int saved = first->GetBacklog().Count();
  ASSERT_TRUE(first->SaveGame(Slot("embr0010.sav"), kId, "one", -1));
  first.reset();
  local.Clear();
  local.Insert("Game", "carried");

  auto second = Make();
  ASSERT_TRUE(second->LoadGame(Slot("embr0010.sav"), kId));
  // The saved panel is up at once, without a fade, and the story runs on.
  EXPECT_EQ(second->GetMessagePanel()->Mode(), PanelMode::kWindow);
  EXPECT_FALSE(second->GetMessagePanel()->HasPendingChange());
  EXPECT_EQ(second->GetState(), SEST_RUN);
  // The loaded story's variables, "Game" carried in, no context keys left.
  std::string v;
  EXPECT_EQ(local.Get("Game", v), 0);
  EXPECT_EQ(v, "carried");
  EXPECT_EQ(local.Get("counted", v), 0);
  EXPECT_EQ(local.Exists("after"), false);
  for (const auto& [name, value] : local.Entries()) EXPECT_NE(name[0], '!') << name;
  // The newest entry belongs to the message that shows again, which adds it anew.
  EXPECT_EQ(second->GetBacklog().Count(), saved - 1);
  local.Remove("Game");
  ASSERT_TRUE(second->SaveGame(Slot("embr0011.sav"), kId, "one", -1));
  AddBacklog(*second, 0);
  const SaveFile a = Parse(Slot("embr0010.sav")), b = Parse(Slot("embr0011.sav"));
  // The newest entry less: the loader drops the resumed message's.
  std::string expected = a.body;
  const size_t lastEntry = expected.rfind("ZZ\n", expected.size() - 19);
  const size_t entryStart = expected.rfind("ZZ\n", lastEntry - 1) + 3;
  expected.erase(entryStart, lastEntry + 3 - entryStart);
  EXPECT_EQ(b.body, expected);
}

// The loader drops the newest entry for the resumed message to add again; a
// save at a pause, before that message has its entry, loses no older one.
TEST_F(SavingTest, ASaveAtAPauseKeepsTheEntryBeforeIt) {
  Scripts({{"a.sc", ".panel 1 255\n.message 10 * * 一\n.message 20 * * 二\\p三\n.end\n"}});
  auto e = Make();
  for (int n = 0; n < 400 && !(e->GetState() == SEST_INLINE_PAUSE && e->GetMessageNumber() == 20); ++n) {
    if (e->GetState() == SEST_WAITCLICK) e->OnKeyDown(VK_RETURN, 0);
    ASSERT_TRUE(Pass(*e));
  }
  ASSERT_EQ(e->GetBacklog().Count(), 1);
  ASSERT_TRUE(e->SaveGame(Slot("pause.sav"), kId, "", -1));
  e.reset();
  auto loaded = Make();
  ASSERT_TRUE(loaded->LoadGame(Slot("pause.sav"), kId));
  ASSERT_EQ(loaded->GetBacklog().Count(), 1);
  EXPECT_EQ(loaded->GetBacklog().Entry(0)->GetNumber(), 10);
  RunToMessage(*loaded, 20);
  ASSERT_EQ(loaded->GetBacklog().Count(), 2);
  EXPECT_EQ(loaded->GetBacklog().Entry(1)->GetNumber(), 20);
}

TEST_F(SavingTest, ALoadedSaveShowsItsMessageAgainFromItsStart) {
  Scripts({{"a.sc", kStory}});
  auto e = Make();
  RunToMessage(*e, 20);
  ASSERT_TRUE(e->SaveGame(Slot("embr0010.sav"), kId, "", -1));
  RunToMessage(*e, 30);
  std::string v;
  EXPECT_EQ(local.Get("after", v), 0);
  ASSERT_TRUE(e->LoadGame(Slot("embr0010.sav"), kId));
  EXPECT_FALSE(local.Exists("after"));
  Pass(*e);
  EXPECT_EQ(e->GetMessageNumber(), 20);
  RunToMessage(*e, 20);
  RunToMessage(*e, 30);
  EXPECT_EQ(local.Get("after", v), 0);
}

TEST_F(SavingTest, RefusedLoadsLeaveTheRunningStoryExactlyAsItWas) {
  Scripts({{"a.sc", kStory}, {"other.sc", ".message 5 * * ほか\n.end\n"}});
  // Saves to refuse: another id, another story's missing script, a cut file,
  // no file at all and one that is not a save.
  {
    auto other = Make("other.sc");
    RunToMessage(*other, 5);
    ASSERT_TRUE(other->SaveGame(Slot("wrongid.sav"), "Zavell/EMBERWICKLANTERN 1.01", "", -1));
    ASSERT_TRUE(other->SaveGame(Slot("otherstory.sav"), kId, "", -1));
  }
  Scripts({{"a.sc", kStory}});
  dir.Write("save/garbage.sav", std::vector<uint8_t>(300, 0x41));
  std::vector<uint8_t> headerOnly(kId, kId + sizeof kId);
  headerOnly.insert(headerOnly.end(), 5, 0);
  dir.Write("save/empty-body.sav", headerOnly);
  local.Clear();

  auto e = Make();
  RunToMessage(*e, 20);
  AddBacklog(*e, 2);
  // A save of this very story, cut inside its variables.
  ASSERT_TRUE(e->SaveGame(Slot("cut.sav"), kId, "", -1));
  auto cut = ReadBytes(Slot("cut.sav"));
  cut.resize(cut.size() * 35 / 100);
  dir.Write("save/cut.sav", cut);
  const Snapshot before = Take(*e);
  struct Case {
    const char* file;
    const char* log;
  };
  const Case cases[] = {
      {"wrongid.sav", "ID mismatch."},
      {"otherstory.sav", "script file other.sc load failed."},
      {"cut.sav", "cut.sav is damaged."},
      {"garbage.sav", "open failed."},
      {"empty-body.sav", "empty-body.sav is damaged."},
      {"absent.sav", "open failed."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    log.Clear();
    EXPECT_FALSE(e->LoadGame(Slot(c.file), kId));
    EXPECT_TRUE(Logged(c.log));
    EXPECT_TRUE(Take(*e) == before);
  }
  // And the story goes on where it stood.
  RunToMessage(*e, 30);
}

// A save's body is capped by its number of lines and of variables as well
// as by its size: empty lines inflate from almost nothing, and a million
// variables cost seconds before anything could refuse them. Just below the
// caps the same save loads.
TEST_F(SavingTest, ASaveOverTheCountsOfLinesOrVariablesIsRefused) {
  Scripts({{"a.sc", kStory}});
  auto e = Make();
  RunToMessage(*e, 20);
  ASSERT_TRUE(e->SaveGame(Slot("good.sav"), kId, "", -1));
  std::vector<std::string> body;
  {
    ScriptLoad read;
    std::string id;
    ASSERT_TRUE(read.Open(Slot("good.sav"), id));
    for (std::string line; read.ReadLine(line);) body.push_back(line);
  }
  // The good save with `extra` written right after its variables begin.
  auto write = [&](const std::string& name, const std::string& extra) {
    ScriptSave save;
    ASSERT_TRUE(save.Open(Slot(name), kId, ""));
    ASSERT_EQ(body.front(), "<begin variables>");
    ASSERT_TRUE(save.WriteLine(body.front()));
    ASSERT_TRUE(save.WriteLine(extra));
    for (size_t i = 1; i < body.size(); ++i) ASSERT_TRUE(save.WriteLine(body[i]));
    ASSERT_TRUE(save.Close());
  };
  auto variables = [](size_t n) {
    std::string text;
    for (size_t i = 0; i < n; ++i) text += "v" + std::to_string(i) + "\t1\n";
    text.pop_back();
    return text;
  };
  // The good save's own lines count too: these pass the caps with room to spare.
  write("lines.sav", std::string(ScriptLoad::kMaxLines, '\n'));
  write("variables.sav", variables(VariableStore::kMaxReadVariables));
  write("fewer-lines.sav", std::string(ScriptLoad::kMaxLines - 1000, '\n'));
  write("fewer-variables.sav", variables(VariableStore::kMaxReadVariables - 100));
  const Snapshot before = Take(*e);
  for (const char* refused : {"lines.sav", "variables.sav"}) {
    SCOPED_TRACE(refused);
    log.Clear();
    EXPECT_FALSE(e->LoadGame(Slot(refused), kId));
    EXPECT_TRUE(Logged(std::string(refused) + " is damaged."));
    EXPECT_TRUE(Take(*e) == before);
  }
  for (const char* loaded : {"fewer-lines.sav", "fewer-variables.sav"}) {
    SCOPED_TRACE(loaded);
    EXPECT_TRUE(e->LoadGame(Slot(loaded), kId));
  }
  EXPECT_TRUE(local.Exists("v0"));
}

TEST_F(SavingTest, AFailedWriteKeepsTheOldSlotAndReportsFailure) {
  Scripts({{"a.sc", kStory}});
  auto e = Make();
  RunToMessage(*e, 20);
  AddBacklog(*e, 400);  // a body of many blocks, so a write can fail halfway
  ASSERT_TRUE(e->SaveGame(Slot("embr0013.sav"), kId, "old", -1));
  const std::vector<uint8_t> old = ReadBytes(Slot("embr0013.sav"));
  ASSERT_GT(old.size(), 3000u);
  const auto variables = local.Entries();
  // A full disk takes nothing; the others fail in the header and halfway through the body.
  for (rlim_t room : {rlim_t{0}, rlim_t{20}, rlim_t{2048}}) {
    SCOPED_TRACE(room);
    {
      FileSizeLimit disk(room);
      EXPECT_FALSE(e->SaveGame(Slot("embr0013.sav"), kId, "new", -1));
    }
    EXPECT_EQ(ReadBytes(Slot("embr0013.sav")), old);
    EXPECT_EQ(local.Entries(), variables);
    // No temporary file stays behind.
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir.File("save")))
      files += entry.path().filename().string().rfind("embr0013", 0) == 0;
    EXPECT_EQ(files, 1);
  }
  EXPECT_TRUE(e->SaveGame(Slot("embr0013.sav"), kId, "new", -1));
  EXPECT_EQ(Parse(Slot("embr0013.sav")).comment, "new");
}

TEST_F(SavingTest, TheSnapshotFollowsALoadAndAChain) {
  Scripts({{"a.sc", kStory}, {"b.sc", ".set inb = 1\n.message 70 * * 次\n.end\n"}});
  auto e = Make();
  RunToMessage(*e, 20);
  ASSERT_TRUE(e->SaveGame(Slot("at20.sav"), kId, "", -1));
  RunToMessage(*e, 30);
  // Saved at once after the load: the loaded moment, not message 30.
  ASSERT_TRUE(e->LoadGame(Slot("at20.sav"), kId));
  ASSERT_TRUE(e->SaveGame(Slot("again.sav"), kId, "", -1));
  EXPECT_NE(Parse(Slot("again.sav")).body.find("!script_ID\t20\n"), std::string::npos);
  // After a chain, before the new script's first message: the new script.
  Scripts({{"a.sc", ".message 1 * * 一\n.chain b.sc\n"}, {"b.sc", ".set inb = 1\n.message 70 * * 次\n.end\n"}});
  auto chained = Make();
  RunToMessage(*chained, 1);
  for (int n = 0; n < 20 && !(chained->GetPool() && chained->GetPool()->GetScriptName() == "b.sc"); ++n) {
    if (chained->GetState() == SEST_WAITCLICK) chained->OnKeyDown(VK_RETURN, 0);
    Pass(*chained);
  }
  ASSERT_EQ(chained->GetPool()->GetScriptName(), "b.sc");
  ASSERT_TRUE(chained->SaveGame(Slot("chained.sav"), kId, "", -1));
  EXPECT_NE(Parse(Slot("chained.sav")).body.find("!script_Filename\tb.sc\n"), std::string::npos);
}

TEST_F(SavingTest, AutomaticSavesComeAtTheSetIntervalAndNotWhenForbidden) {
  std::string story = ".panel 1 255\n";
  for (int i = 1; i <= 12; ++i) story += ".set x = " + std::to_string(i) + "\n.message " + std::to_string(i) + " * * 言\n";
  story += ".end\n";
  Scripts({{"a.sc", story}});
  settings->autoSaveCycle = 6;
  settings->autoSaveBacklogLimit = 5;
  auto e = Make();
  RunToMessage(*e, 2);
  EXPECT_TRUE(scene.numbers.empty());
  RunToMessage(*e, 3);  // the first message after six commands since the start
  ASSERT_EQ(scene.numbers, std::vector<int>{0});
  EXPECT_EQ(scene.limits, std::vector<int>{5});
  const SaveFile f = Parse(Slot("embr0000.sav"));
  EXPECT_EQ(f.comment, "オートセーブ");
  EXPECT_NE(f.body.find("!script_ID\t3\n"), std::string::npos);  // resumes at message 3
  EXPECT_NE(f.body.find("\nx\t3\n"), std::string::npos);
  RunToMessage(*e, 5);
  EXPECT_EQ(scene.numbers.size(), 1u);
  RunToMessage(*e, 6);
  EXPECT_EQ(scene.numbers.size(), 2u);

  const char* forbidding[][2] = {{"exitFromEvent", "回想モード中ではオートセーブしない"},
                                 {"prohibitSaveLoad", "セーブ・ロード禁止中"},
                                 {"prohibitAutoSave", "オートセーブしない"}};
  for (const auto& f2 : forbidding) {
    SCOPED_TRACE(f2[0]);
    local.Insert(f2[0], "1");
    log.Clear();
    e->autoSave();
    EXPECT_EQ(scene.numbers.size(), 2u);
    EXPECT_TRUE(Logged(f2[1]));
    local.Remove(f2[0]);
  }
}

TEST_F(SavingTest, QuickSavesTakeTheSlotsInTurnAndAFailedOneKeepsTheNumber) {
  Scripts({{"a.sc", kStory}});
  auto e = Make();
  RunToMessage(*e, 10);
  settings->quickSaveFileNumber = 8;
  e->OnGameMenuClicked(GameCommand::kQuickSave);
  e->OnGameMenuClicked(GameCommand::kQuickSave);
  EXPECT_EQ(scene.numbers, (std::vector<int>{8, 9}));
  EXPECT_EQ(scene.limits, (std::vector<int>{-1, -1}));
  EXPECT_EQ(Parse(Slot("embr0009.sav")).comment, "クイックセーブ");
  EXPECT_EQ(settings->GetQuickSaveFileNumber(), 1);
  scene.engine = nullptr;  // the save fails
  e->OnGameMenuClicked(GameCommand::kQuickSave);
  EXPECT_EQ(settings->GetQuickSaveFileNumber(), 1);
  EXPECT_FALSE(std::filesystem::exists(Slot("embr0001.sav")));
}

}  // namespace

namespace {

// The story scene's own save: the thumbnail of the frame beside the save, and
// a failed save that keeps the slot's older save and thumbnail in place.
class SceneSavingTest : public SavingTest {
 protected:
  void SetUp() override {
    SavingTest::SetUp();
    Scripts({{"a.sc", kStory}});
    startName_ = "a.sc";
    savedStart_ = startScriptName;
    startScriptName = &startName_;
    systemVariables = &global;
    frame.Create(800, 600, 32);
    frame.ClearToColor(0x3060C0);
    frameImage = &frame;
  }
  void TearDown() override {
    currentScene = nullptr;
    frameImage = nullptr;
    systemVariables = nullptr;
    startScriptName = savedStart_;
    SavingTest::TearDown();
  }
  CImage frame;
  std::string startName_;
  std::string* savedStart_ = nullptr;
};

TEST_F(SceneSavingTest, ASaveWritesItsThumbnailAndAFailedOneKeepsTheOldSlot) {
  SceneGame game;
  ASSERT_TRUE(game.Init());
  currentScene = &game;
  for (int i = 0; i < 40 && game.GetEngine()->GetMessageNumber() != 10; ++i) game.Exec();
  std::string save, thumbnail;
  ASSERT_TRUE(game.GetSaveFilePaths(12, save, thumbnail));
  EXPECT_EQ(save, Slot("embr0012.sav"));
  EXPECT_EQ(thumbnail, Slot("embr0012.png"));
  ASSERT_TRUE(game.SaveWithThumbnail(save, thumbnail, "c", -1));
  CImage written;
  ASSERT_TRUE(written.LoadFile(thumbnail, false));
  EXPECT_EQ(written.Width(), 100);
  EXPECT_EQ(written.Height(), 75);
  EXPECT_EQ(written.GetPixelRaw(50, 37) & 0xFFFFFF, frame.GetPixelRaw(400, 300) & 0xFFFFFF);
  EXPECT_EQ(Parse(save).id, kId);

  const auto oldSave = ReadBytes(save), oldThumbnail = ReadBytes(thumbnail);
  frame.ClearToColor(0x000000);
  {
    FileSizeLimit diskFull(16);
    EXPECT_FALSE(game.SaveWithThumbnail(save, thumbnail, "new", -1));
  }
  EXPECT_EQ(ReadBytes(save), oldSave);
  EXPECT_EQ(ReadBytes(thumbnail), oldThumbnail);
  // Room for the save file but not for its thumbnail (a noisy screen makes
  // a large one): the slot keeps both old files, never a new save beside an
  // old picture, and no temporary file stays.
  uint32_t x = 1;
  auto* pixels = reinterpret_cast<uint32_t*>(frame.Bits());
  for (int i = 0; i < 800 * 600; ++i) pixels[i] = 0xFF000000u | ((x = x * 214013u + 2531011u) >> 8);
  {
    FileSizeLimit roomForTheSaveOnly(oldSave.size() + 4096);
    EXPECT_FALSE(game.SaveWithThumbnail(save, thumbnail, "newer", -1));
  }
  EXPECT_EQ(ReadBytes(save), oldSave);
  EXPECT_EQ(ReadBytes(thumbnail), oldThumbnail);
  for (const auto& entry : std::filesystem::directory_iterator(dir.File("save")))
    EXPECT_EQ(entry.path().filename().string().find(".tmp"), std::string::npos) << entry.path();
  EXPECT_TRUE(game.LoadGame(save));
  EXPECT_FALSE(game.LoadGame(Slot("absent.sav")));
  EXPECT_EQ(ReadBytes(save), oldSave);
}

// A folder where one of the slot's two files belongs (the user's or a
// hostile one): the save fails, and the other file is left as it was, so
// the message that the slot is as before stays true.
TEST_F(SceneSavingTest, AFolderInEitherFilesPlaceFailsTheSaveAndLeavesTheOtherFile) {
  SceneGame game;
  ASSERT_TRUE(game.Init());
  currentScene = &game;
  for (int i = 0; i < 40 && game.GetEngine()->GetMessageNumber() != 10; ++i) game.Exec();
  const struct {
    const char* folder;  // the name a folder takes
    const char* kept;    // the slot's other file
  } cases[] = {{"embr0014.sav", "embr0014.png"}, {"embr0015.png", "embr0015.sav"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.folder);
    std::filesystem::create_directory(Slot(c.folder));
    {
      std::ofstream old(Slot(c.kept), std::ios::binary);
      old << "old";
    }
    const std::string base = Slot(c.folder).substr(0, Slot(c.folder).size() - 4);
    frame.ClearToColor(0x102030);
    EXPECT_FALSE(game.SaveWithThumbnail(base + ".sav", base + ".png", "new", -1));
    EXPECT_TRUE(std::filesystem::is_directory(Slot(c.folder)));
    const std::vector<uint8_t> old = {'o', 'l', 'd'};
    EXPECT_EQ(ReadBytes(Slot(c.kept)), old);
  }
  for (const auto& entry : std::filesystem::directory_iterator(dir.File("save")))
    EXPECT_EQ(entry.path().filename().string().find(".tmp"), std::string::npos) << entry.path();
  // Files in both places are what a slot holds: a save replaces them.
  std::filesystem::remove(Slot("embr0014.sav"));
  std::ofstream(Slot("embr0014.sav")) << "old";
  ASSERT_TRUE(game.SaveWithThumbnail(Slot("embr0014.sav"), Slot("embr0014.png"), "new", -1));
  EXPECT_EQ(Parse(Slot("embr0014.sav")).comment, "new");
  CImage written;
  EXPECT_TRUE(written.LoadFile(Slot("embr0014.png"), false));
}

// Two loads that go on without all the save holds: its message is not in
// the script any more (a save from a later version of the script), or the
// file ends inside its backlog. Each says so in the debug output.
TEST_F(SceneSavingTest, ALoadThatCannotPlaceAllOfTheSaveSaysSo) {
  const std::string save = Slot("later.sav");
  {
    SceneGame game;
    ASSERT_TRUE(game.Init());
    for (int i = 0; i < 80 && game.GetEngine()->GetMessageNumber() != 20; ++i) {
      game.Exec();
      game.GetEngine()->OnKeyDown(VK_RETURN, 0);
    }
    ASSERT_EQ(game.GetEngine()->GetMessageNumber(), 20);
    ASSERT_TRUE(game.GetEngine()->SaveGame(save, kId, "", -1));
  }
  // The same save with its backlog cut after its first entry.
  std::vector<std::string> body;
  {
    ScriptLoad read;
    std::string id;
    ASSERT_TRUE(read.Open(save, id));
    for (std::string line; read.ReadLine(line);) body.push_back(line);
  }
  const auto begin = std::find(body.begin(), body.end(), "<<begin backlog>>");
  ASSERT_NE(begin, body.end());
  const auto firstEnd = std::find(begin, body.end(), "ZZ");
  ASSERT_NE(firstEnd, body.end());
  {
    ScriptSave cut;
    ASSERT_TRUE(cut.Open(Slot("cut.sav"), kId, ""));
    for (auto line = body.begin(); line != firstEnd + 1; ++line) ASSERT_TRUE(cut.WriteLine(*line));
    ASSERT_TRUE(cut.Close());
  }
  {
    SceneGame game;
    ASSERT_TRUE(game.Init());
    log.Clear();
    ASSERT_TRUE(game.LoadGame(Slot("cut.sav")));
    EXPECT_TRUE(Logged("Backlog::Load() : the backlog ends before its end line; entries kept: 1."));
    EXPECT_FALSE(Logged("is not in a.sc"));
  }
  // The script of a later version, without message 20.
  Scripts({{"a.sc", ".panel 1 255\n.message 10 * * one\n.message 30 * * three\n.end\n"}});
  SceneGame game;
  ASSERT_TRUE(game.Init());
  log.Clear();
  ASSERT_TRUE(game.LoadGame(save));
  EXPECT_TRUE(Logged("message 20 is not in a.sc; the story starts from its beginning."));
  EXPECT_FALSE(Logged("the backlog ends before its end line"));
}

}  // namespace
