// The wallpaper gallery and its preview: pages and pictures that wrap, the
// first size from the desktop, the disc, the installer and every outcome
// told, and the stand-ins for missing pictures.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "menus/SceneCG.h"
#include "menus/SceneMainMenu.h"
#include "menus/SceneWallpaperMenu.h"
#include "menus/SceneWallpaperSelect.h"
#include "platform/SjisText.h"
#include "runtime/base/Clocks.h"
#include "runtime/base/StringTable.h"
#include "runtime/display/InitGraphics.h"
#include "runtime/display/MainWindow.h"
#include "runtime/display/ScreenMode.h"
#include "platform/headless/HeadlessDisplayModes.h"
#include "runtime/scene/SceneDriver.h"
#include "runtime/scene/StartScriptName.h"
#include "runtime/sound/CVorbisPlayerManager.h"
#include "tests/menus/AlbumWorld.h"
#include "tests/menus/ScenarioMenuFixture.h"
#include "tests/support/TempDir.h"

using namespace menus_test;
using platform::WallpaperResult;

namespace {

const uint32_t kBlue = 0xFF0000FFu;  // stored BGRA: blue in the low byte

// Drives the gallery and the preview through mouse events and Exec, with a headless platform in
// place of the desktop. What the scenes ask of it is read back from its dialogs, volumes and
// wallpaper installer.
class Wallpaper : public ::testing::Test {
 protected:
  void SetUp() override { w.WriteWallpaperPictures(); }
  platform::HeadlessPlatform& P() { return w.Menu().Platform(); }
  // A move, a press and a release at the centre. This only leaves a request in the scene; an Exec
  // afterwards carries it out.
  static void Click(Scene& scene, const RECT& r) {
    const int x = (r.left + r.right) / 2, y = (r.top + r.bottom) / 2;
    scene.OnMouseAction(x, y, 0, true);
    scene.OnMouseAction(x, y, 1, false);
    scene.OnMouseAction(x, y, 0, false);
  }
  // Moves the clock by one tick before Exec, since the gallery turns a page only if the clock has
  // changed since its last pass.
  static void Pass(Scene& scene) {
    SetClock(scrollClock, scrollClock.load() + 1);
    scene.Exec();
  }
  // The preview acts on the next Exec without the clock having to move, unlike the gallery's page
  // turns.
  static void Choose(SceneWallpaperSelect& s, int button) {
    Click(s, SceneWallpaperSelect::kButtons[button].rect);
    s.Exec();
  }
  // A disc folder with one picture of each size at `index`.
  void InsertDisc(int index, const std::vector<uint8_t>* bytes = nullptr) {
    // The widths come out as 1024, 1280 and 1536, so the picture that was read can be told by its
    // width. Given bytes are written unchanged under all three sizes instead.
    for (int size = 0; size < 3; ++size) {
      const std::string path = SceneWallpaperSelect::DiscPath(disc.Path(), size, index);
      std::filesystem::create_directories(std::filesystem::path(path).parent_path());
      if (bytes) {
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes->data()),
                                                    std::streamsize(bytes->size()));
      } else {
        CImage picture(1024 + 256 * size, 768, 32);
        picture.FillRect(nullptr, RGB(1, 2, 3), 255);
        picture.SavePNG(path);
      }
    }
    // The disc is found by its label, and the root is where paths on it begin. A test that skips
    // InsertDisc has no disc in the drive.
    P().TestVolumes().labels = {"EMBERWIC"};
    P().TestVolumes().root = disc.Path();
  }
  // Gives an empty text when no message was shown, so a comparison fails plainly instead of
  // reading from an empty list.
  std::string LastMessage() { return P().TestDialogs().shown.empty() ? "" : P().TestDialogs().shown.back().text; }
  AlbumWorld w;
  TempDir disc;
};

TEST_F(Wallpaper, TheGalleryPagesWrapAndHoldTwelveTwelveAndSevenPictures) {
  SceneWallpaperMenu gallery(5);
  // A page number past the end is brought into range: 5 becomes 2, the last of three pages.
  // Twelve, twelve and seven pictures make 31.
  EXPECT_EQ(gallery.Page(), 2);
  ASSERT_TRUE(RunInit(gallery));
  EXPECT_EQ(gallery.Thumbnails().size(), 7u);
  // Page 2 begins with picture 24, whose file is named 020a.png, so a file name cannot be worked
  // out from the picture's number.
  EXPECT_EQ(gallery.Thumbnails()[0]->Name(), "020a.png");
  // Gives the page its first pass before the click, as a request is carried out only once the
  // clock has moved on.
  Pass(gallery);
  Click(gallery, SceneWallpaperMenu::kButtons[SceneWallpaperMenu::kNext].rect);
  Pass(gallery);
  // Next on the last page goes to the first, and Prev below goes from the first to the last.
  EXPECT_EQ(gallery.Page(), 0);
  EXPECT_EQ(gallery.Thumbnails().size(), 12u);
  Click(gallery, SceneWallpaperMenu::kButtons[SceneWallpaperMenu::kPrev].rect);
  Pass(gallery);
  EXPECT_EQ(gallery.Page(), 2);
  Click(gallery, SceneWallpaperMenu::kButtons[SceneWallpaperMenu::kPrev].rect);
  Pass(gallery);
  EXPECT_EQ(gallery.Page(), 1);
  EXPECT_EQ(gallery.Thumbnails()[1]->Name(), "011.png");
  // A thumbnail opens its picture's preview.
  const RECT& r = gallery.Thumbnails()[1]->Rect();
  // A press is enough for a thumbnail; no release follows, unlike with the buttons.
  gallery.OnMouseAction(r.left + 3, r.top + 3, 1, false);
  gallery.Exec();  // the next scene is chosen here
  auto* select = dynamic_cast<SceneWallpaperSelect*>(nextScene);
  ASSERT_NE(select, nullptr);
  // Page 1 starts at picture 12, so its thumbnail 1 is picture 13.
  EXPECT_EQ(select->Index(), 13);
  Click(gallery, SceneWallpaperMenu::kButtons[SceneWallpaperMenu::kReturn].rect);
  Pass(gallery);
  EXPECT_EQ(nextScene, select);  // the first successor stays
  // No driver runs here to take the scene over, so the test deletes it and empties nextScene. Only
  // then can the gallery choose its next successor.
  delete nextScene;
  nextScene = nullptr;
  EXPECT_TRUE(gallery.OnRButtonClicked());
  gallery.Exec();
  EXPECT_NE(dynamic_cast<SceneMainMenu*>(nextScene), nullptr);
}

// What the gallery shares with the album: the page picture from the first
// frame of the fade, every thumbnail lit under the pointer (the first too),
// a page turned only by a press and only once the clock has moved.
TEST_F(Wallpaper, TheGalleryShowsItsPageAtOnceAndTurnsOnAPressOnceTheClockMoves) {
  // A page picture with a red top-left pixel, so that a shifted copy shows.
  constexpr COLORREF kCorner = RGB(0xFF, 0, 0);
  // Must be saved before the gallery is constructed, because the first checks read the background
  // before any Init pass.
  CImage page(800, 600, 32);
  page.FillRect(nullptr, kGalleryColour, 255);
  const RECT corner{0, 0, 1, 1};
  page.FillRect(&corner, kCorner, 255);
  ASSERT_TRUE(page.SavePNG(w.SystemFolder() + "/Wallpaper.png"));
  SceneWallpaperMenu gallery(0);
  EXPECT_EQ(gallery.Fade().background.GetPixelRaw(0, 0), Stored(kCorner)) << "before the fade-in";
  EXPECT_EQ(gallery.Fade().background.GetPixelRaw(1, 1), Stored(kGalleryColour));
  EXPECT_EQ(gallery.Fade().background.GetPixelRaw(799, 599), Stored(kGalleryColour));
  ASSERT_TRUE(RunInit(gallery));
  Pass(gallery);
  const RECT& first = gallery.Thumbnails()[0]->Rect();
  // The rectangle's own top left pixel belongs to the thumbnail, so pointing exactly there must
  // light it.
  gallery.OnMouseAction(first.left, first.top, 0, true);
  EXPECT_EQ(gallery.Thumbnails()[0]->TargetOpacity(), 255);

  const RECT& next = SceneWallpaperMenu::kButtons[SceneWallpaperMenu::kNext].rect;
  gallery.OnMouseAction(next.left + 5, next.top + 5, 0, true);
  Pass(gallery);
  EXPECT_EQ(gallery.Page(), 0) << "a move over Next is no press";
  gallery.OnMouseAction(next.left + 5, next.top + 5, 1, false);
  Pass(gallery);
  EXPECT_EQ(gallery.Page(), 0) << "pressed, not yet released";
  gallery.OnMouseAction(next.left + 5, next.top + 5, 0, false);
  Pass(gallery);
  EXPECT_EQ(gallery.Page(), 1) << "the release turns the page";
  EXPECT_EQ(gallery.Fade().background.GetPixelRaw(0, 0), Stored(kCorner)) << "the new page built on its picture";
  // The red pixel's right and lower neighbours must have the page's colour. A copy moved by one
  // pixel would pass a check in the middle of the page but not these.
  EXPECT_EQ(gallery.Fade().background.GetPixelRaw(1, 0), Stored(kGalleryColour));
  EXPECT_EQ(gallery.Fade().background.GetPixelRaw(0, 1), Stored(kGalleryColour));
  Pass(gallery);  // the new page's first pass
  Click(gallery, next);
  // A bare Exec without a tick: the request is kept, not lost, and the Pass below carries it out,
  // from page 1 to 2.
  gallery.Exec();
  EXPECT_EQ(gallery.Page(), 1) << "the clock has not moved";
  EXPECT_EQ(gallery.PendingAction(), SceneWallpaperMenu::kActionNext);
  Pass(gallery);
  EXPECT_EQ(gallery.Page(), 2);
}

TEST_F(Wallpaper, OnceTheGalleryIsLeavingPageTurnsAreDropped) {
  SceneWallpaperMenu gallery(1);
  ASSERT_TRUE(RunInit(gallery));
  Pass(gallery);
  EXPECT_TRUE(gallery.OnRButtonClicked());
  gallery.Exec();
  ASSERT_NE(nextScene, nullptr);
  // The first Shutdown call begins the leaving, and from here on clicks must not build pages
  // again.
  EXPECT_FALSE(gallery.Shutdown());
  // Next, Prev, Next would end on page 2 if the turns were still carried out, so the clicks cannot
  // cancel out and hide a turn.
  for (int button : {SceneWallpaperMenu::kNext, SceneWallpaperMenu::kPrev, SceneWallpaperMenu::kNext}) {
    Click(gallery, SceneWallpaperMenu::kButtons[button].rect);
    Pass(gallery);
  }
  EXPECT_EQ(gallery.Page(), 1);
  // The thumbnails are gone already; a dropped turn must not bring any back.
  EXPECT_TRUE(gallery.Thumbnails().empty());
  EXPECT_TRUE(RunShutdown(gallery));
  delete nextScene;
  nextScene = nullptr;
}

TEST_F(Wallpaper, TheButtonsLookAndAMissingThumbnailIsABlueBox) {
  // This is picture 2 of page 0. It is removed before the gallery is built, so the load fails
  // while the page is being made.
  std::filesystem::remove(w.SystemFolder() + "/003.png");
  SceneWallpaperMenu gallery(0);
  EXPECT_EQ(gallery.Look(SceneWallpaperMenu::kPrev).GetPixelRaw(0, 0), Stored(RGB(0xF0, 0xF0, 0x10)));
  ASSERT_TRUE(RunInit(gallery));
  const fwmThumb& missing = *gallery.Thumbnails()[2];
  EXPECT_EQ(missing.Picture().Width(), 170);
  EXPECT_EQ(missing.Picture().Height(), 127);
  EXPECT_EQ(missing.Picture().GetPixelRaw(80, 60), kBlue);
  bool logged = false;
  // Other objects may log as well, so the line is searched for among all lines instead of being
  // expected at a fixed place.
  for (const std::string& line : w.Menu().Log()) logged |= line == "fwmThumb::fwmThumb() : 003.png load failed.\n";
  EXPECT_TRUE(logged);
}

TEST_F(Wallpaper, ThePreviewsPicturesWrapAndReturnFindsThePageOfThePicture) {
  SceneWallpaperSelect select(12, 0);
  EXPECT_EQ(*startScriptName, "test.sc");
  EXPECT_FALSE(effectLayer->visible);
  Choose(select, SceneWallpaperSelect::kPrev);
  // The 31 pictures are numbered 0 to 30, so Prev from 0 gives 30 and Next from there gives 0.
  EXPECT_EQ(select.Index(), 30);
  Choose(select, SceneWallpaperSelect::kNext);
  EXPECT_EQ(select.Index(), 0);
  for (int i = 0; i < 13; ++i) Choose(select, SceneWallpaperSelect::kNext);
  EXPECT_EQ(select.Index(), 13);
  EXPECT_TRUE(select.OnRButtonClicked());
  select.Exec();
  auto* gallery = dynamic_cast<SceneWallpaperMenu*>(nextScene);
  ASSERT_NE(gallery, nullptr);
  // Picture 13 at twelve pictures a page lies on page 13 / 12 = 1.
  EXPECT_EQ(gallery->Page(), 1);
  select.Exec();  // Return stays chosen, and nothing more happens
  EXPECT_EQ(nextScene, gallery);
}

// Which buttons pick a size and which size each picks, by the preview's
// button table: Large the largest (1600), Small the smallest (1024).
TEST(WallpaperActions, TheThreeSizeButtonsPickTheirSizesAndNoOtherPicksOne) {
  using B = SceneWallpaperSelect;
  // Rows stand in the order of the button table, and the id check shows a shifted row by name.
  // Rows that leave out picksSize get false.
  const struct {
    const char* id;
    bool picksSize = false;
    int size;
  } cases[] = {
      {.id = "Large", .picksSize = true, .size = 2}, {.id = "Middle", .picksSize = true, .size = 1},
      {.id = "Small", .picksSize = true, .size = 0}, {.id = "Setting", .size = -1},
      {.id = "Prev", .size = -1},                    {.id = "Next", .size = -1},
      {.id = "Return", .size = -1},
  };
  // A button added to the table without a row here stops the test before the loop can read past
  // the cases.
  ASSERT_EQ(std::size(cases), size_t(B::kButtonCount));
  for (int i = 0; i < B::kButtonCount; ++i) {
    SCOPED_TRACE(cases[i].id);
    EXPECT_STREQ(B::kButtons[i].id, cases[i].id);
    EXPECT_EQ(ChoosesSize(B::kButtons[i].action), cases[i].picksSize);
    EXPECT_EQ(B::SizeOfAction(B::kButtons[i].action), cases[i].size);
  }
  // The value for no action must not count as a size either, and gives the same -1 as the buttons
  // that pick none.
  EXPECT_FALSE(ChoosesSize(WallpaperAction::kNone));
  EXPECT_EQ(B::SizeOfAction(WallpaperAction::kNone), -1);
}

TEST_F(Wallpaper, TheFirstSizeFollowsTheDesktopsSize) {
  struct Case {
    int w, h, size;
  };
  // Width and height must both reach a size's limits: 1280 by 1024 for size 1, 1600 by 1200 for
  // size 2. So 1280x1023 falls back to 0, and 1920x1080 gets 1, since 1080 is below 1200 although
  // the width would do.
  for (const Case c : {Case{800, 600, 0}, Case{1279, 1024, 0}, Case{1280, 1023, 0}, Case{1280, 1024, 1},
                       Case{1600, 1199, 1}, Case{1920, 1080, 1}, Case{1600, 1200, 2}, Case{2560, 1440, 2}}) {
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
    EXPECT_EQ(SceneWallpaperSelect::SizeForDesktop(c.w, c.h), c.size);
  }
  // The desktop's mode, whatever mode the program's full screen runs in.
  P().TestWindow().displayMetrics.screenWidth = 1600;
  P().TestWindow().displayMetrics.screenHeight = 1200;
  platform::DisplayMode small{800, 600, 32, 60, 0};
  // The program runs at 800x600 while the desktop is 1600x1200. By the running mode the size would
  // be 0, so the 2 below shows that the desktop's metrics were used.
  P().displayModes->EnterFullScreen(small);
  SceneWallpaperSelect select(12, 4);
  EXPECT_EQ(select.SizeIndex(), 2);
  ASSERT_TRUE(RunInit(select));
  EXPECT_TRUE(P().displayModes->IsFullScreen());
  // A button replaces the size taken from the desktop; the three are pressed so that each press
  // changes the index.
  Choose(select, SceneWallpaperSelect::kMiddle);
  EXPECT_EQ(select.SizeIndex(), 1);
  Choose(select, SceneWallpaperSelect::kSmall);
  EXPECT_EQ(select.SizeIndex(), 0);
  Choose(select, SceneWallpaperSelect::kLarge);
  EXPECT_EQ(select.SizeIndex(), 2);
}

TEST_F(Wallpaper, ThePathOnTheDiscHasTheSizesFolderAndThePicturesName) {
  // The root may end in a slash or not, and the path gets exactly one. Sizes 0, 1 and 2 select the
  // folders 1024, 1280 and 1600. Picture 6 is 004.png but picture 30 is 026.png, so the names
  // follow the gallery's list and not a fixed offset.
  EXPECT_EQ(SceneWallpaperSelect::DiscPath("/media/ayu/EMBERWIC/", 1, 6),
            "/media/ayu/EMBERWIC/\xE5\xA3\x81\xE7\xB4\x99/1280/004.png");
  EXPECT_EQ(SceneWallpaperSelect::DiscPath("/mnt", 0, 7), "/mnt/\xE5\xA3\x81\xE7\xB4\x99/1024/005.png");
  EXPECT_EQ(SceneWallpaperSelect::DiscPath("/mnt", 2, 30), "/mnt/\xE5\xA3\x81\xE7\xB4\x99/1600/026.png");
}

TEST_F(Wallpaper, WithoutTheDiscTheMessageAsksForItAndNothingIsInstalled) {
  SceneWallpaperSelect select(12, 6);
  Choose(select, SceneWallpaperSelect::kSetting);
  ASSERT_EQ(P().TestDialogs().shown.size(), 1u);
  EXPECT_EQ(P().TestDialogs().shown[0].text, LoadStringResource(IDS_INSERT_WALLPAPER_DISC));
  EXPECT_EQ(P().TestDialogs().shown[0].flags, 0x40u);
  // The volume is asked for once per press of Setting, by this label.
  EXPECT_EQ(P().TestVolumes().asked, std::vector<std::string>{"EMBERWIC"});
  EXPECT_TRUE(P().TestWallpaper().calls.empty());
  EXPECT_EQ(nextScene, nullptr);
  // The label must match in case as well: with the lower-case one the message comes again, and the
  // installer is still not called.
  P().TestVolumes().labels = {"emberwic"};
  Choose(select, SceneWallpaperSelect::kSetting);
  EXPECT_EQ(P().TestDialogs().shown.size(), 2u);
  EXPECT_TRUE(P().TestWallpaper().calls.empty());
}

TEST_F(Wallpaper, SettingInstallsTheChosenSizeAsABitmapAndTellsEachOutcome) {
  InsertDisc(6);
  TempDir pictures;
  // The folder is named but not created here, so it has to be made on the way to the first save.
  P().TestWallpaper().folder = pictures.Path() + "Pictures";
  const std::string bitmapName = "Emberwick\xE5\xA3\x81\xE7\xB4\x99.bmp";
  struct Case {
    WallpaperResult::Outcome answer;
    const char* text;  // the message's first line
  };
  const Case cases[] = {
      {WallpaperResult::kSet, "壁紙を設定しました。"},
      {WallpaperResult::kDeclined, "壁紙の設定は取り消されました。"},
      {WallpaperResult::kSavedOnly, "壁紙の画像を保存しました。"},
  };
  SceneWallpaperSelect select(12, 6);
  // Chosen once before the loop; the size stays selected through all three rounds.
  Choose(select, SceneWallpaperSelect::kMiddle);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // The headless installer gives this answer, so each outcome can be told without a desktop
    // dialog.
    P().TestWallpaper().answer = c.answer;
    Choose(select, SceneWallpaperSelect::kSetting);
    ASSERT_FALSE(P().TestWallpaper().calls.empty());
    const auto& call = P().TestWallpaper().calls.back();
    EXPECT_EQ(call.fileName, bitmapName);
    // A bitmap file starts with a 14-byte file header and a 40-byte info header, 54 bytes in all.
    // The check also guards the indexed reads below.
    ASSERT_GE(call.bitmap.size(), 54u);
    EXPECT_EQ(call.bitmap[0], 'B');
    EXPECT_EQ(call.bitmap[1], 'M');
    // The width is stored low byte first: 1280 is 0x0500, so the bytes 0x00 and 0x05 give 0 | 5 <<
    // 8 = 1280. Byte 28 holds the bits per pixel.
    EXPECT_EQ(call.bitmap[18] | call.bitmap[19] << 8, 1280);  // the middle size's picture
    EXPECT_EQ(call.bitmap[28], 24);
    const std::string message = LastMessage();
    // rfind with position 0 can match only at the start, so 0 means that the message begins with
    // this line.
    EXPECT_EQ(message.rfind(c.text, 0), 0u) << message;
    // The full path must appear in the message whatever the outcome, in the encoding that
    // DesktopNameToSjis produces.
    EXPECT_NE(message.find(platform::DesktopNameToSjis(P().TestWallpaper().folder + "/" + bitmapName)),
              std::string::npos);
  }
  // Each time the same file, replaced.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(P().TestWallpaper().folder),
                          std::filesystem::directory_iterator()),
            1);
}

// The desktop's dialog would open behind the full-screen window.
TEST_F(Wallpaper, SettingLeavesFullScreenBeforeTheDesktopsDialogOpens) {
  InsertDisc(6);
  TempDir pictures;
  P().TestWallpaper().folder = pictures.Path() + "Pictures";
  P().TestWindow().Create("class", "title", 800, 600);
  // Setting reaches the window and the screen mode through globals. They point at objects of this
  // test, so they are set to null again before those objects go away.
  mainWindow = P().window.get();
  auto& display = static_cast<platform::HeadlessDisplayModes&>(*P().displayModes);
  ScreenMode mode;
  screenModeObject = &mode;
  mode.Toggle();  // as the popup menu switches it
  ASSERT_TRUE(mode.IsFullScreen());
  ASSERT_TRUE(display.fullScreen);
  // Starts as true, so the check below also fails if the installer never calls the hook.
  bool fullAtDialog = true;
  // Runs inside the installer call and records the mode at that moment. Looking only afterwards
  // could not tell whether full screen was left before or after the dialog.
  P().TestWallpaper().whenInstalling = [&] { fullAtDialog = display.fullScreen; };
  SceneWallpaperSelect select(12, 6);
  Choose(select, SceneWallpaperSelect::kSetting);
  ASSERT_EQ(P().TestWallpaper().calls.size(), 1u);
  EXPECT_FALSE(fullAtDialog);
  EXPECT_FALSE(mode.IsFullScreen());
  // The hook refers to local variables by reference and must not stay behind once they are gone.
  P().TestWallpaper().whenInstalling = nullptr;
  screenModeObject = nullptr;
  mainWindow = nullptr;
}

TEST_F(Wallpaper, ALinkWhereTheBitmapGoesIsRefusedWithAMessage) {
  InsertDisc(0);
  TempDir pictures;
  const std::string folder = pictures.Path() + "Pictures";
  // Created here, unlike in the other tests, because the link has to lie in the folder before
  // Setting runs.
  std::filesystem::create_directories(folder);
  std::ofstream(pictures.File("target")) << "keep";
  // The link has the very name the bitmap would get, so writing through it would overwrite the
  // target file.
  std::filesystem::create_symlink(pictures.File("target"), folder + "/Emberwick\xE5\xA3\x81\xE7\xB4\x99.bmp");
  P().TestWallpaper().folder = folder;
  SceneWallpaperSelect select(12, 0);
  Choose(select, SceneWallpaperSelect::kSetting);
  EXPECT_EQ(LastMessage().rfind("壁紙の画像を保存できませんでした。", 0), 0u);
  std::ifstream in(pictures.File("target"));
  // The message alone does not prove that nothing was written, so the target's content is read
  // back.
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "keep");
}

TEST_F(Wallpaper, ADamagedOrMissingWallpaperFileIsToldAndNotInstalled) {
  // Begins like a PNG but ends one byte into its header data, of which the length field announces
  // 13. The file can be opened, yet no picture comes out of it.
  const std::vector<uint8_t> damaged{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R', 1};
  InsertDisc(3, &damaged);
  SceneWallpaperSelect select(12, 3);
  Choose(select, SceneWallpaperSelect::kSetting);
  EXPECT_EQ(LastMessage().rfind("壁紙の画像を読み込めませんでした。", 0), 0u);
  Choose(select, SceneWallpaperSelect::kNext);  // no file for picture 4
  Choose(select, SceneWallpaperSelect::kSetting);
  EXPECT_EQ(P().TestDialogs().shown.size(), 2u);
  // Picture 4's file is 003b.png. The message names it, so the player can tell which file could
  // not be read.
  EXPECT_NE(LastMessage().find("003b.png"), std::string::npos);
  EXPECT_TRUE(P().TestWallpaper().calls.empty());
}

TEST_F(Wallpaper, AMissingPreviewOrSelectPictureNeverCoversMoreThanItsPlace) {
  // A missing preview: a blue box at the preview's place only.
  std::filesystem::remove(w.SystemFolder() + "/_002.png");
  // An oversized one: cut to the preview's place.
  w.WriteSystemPicture("_003.png", 800, 600, kPreviewColour);
  SceneWallpaperSelect select(12, 1);
  // A reference to the scene's own picture, so the checks after Next see the new preview without
  // fetching it again.
  const CImage& bg = select.Fade().background;
  // The preview covers columns 42 to 517 and rows 81 to 437, which is 476 by 357 pixels. The two
  // blue checks are its opposite corners; columns from 518 and rows from 438 belong to the page
  // again.
  EXPECT_EQ(bg.GetPixelRaw(42, 81), kBlue);
  EXPECT_EQ(bg.GetPixelRaw(517, 437), kBlue);
  EXPECT_EQ(bg.GetPixelRaw(518, 300), Stored(kSelectColour));
  EXPECT_EQ(bg.GetPixelRaw(300, 438), Stored(kSelectColour));
  EXPECT_EQ(bg.GetPixelRaw(10, 10), Stored(kSelectColour));
  Choose(select, SceneWallpaperSelect::kNext);
  EXPECT_EQ(bg.GetPixelRaw(100, 100), Stored(kPreviewColour));
  // The 800x600 preview would reach this pixel if it were not cut.
  EXPECT_EQ(bg.GetPixelRaw(518, 300), Stored(kSelectColour));
  EXPECT_EQ(bg.GetPixelRaw(600, 500), Stored(kSelectColour));

  // Without the select pictures the background turns blue, and the work
  // picture above it stays clear, so the screen still shows.
  std::filesystem::remove(w.SystemFolder() + "/WallpaperSelect.png");
  std::filesystem::remove(w.SystemFolder() + "/WallpaperSelectOver.png");
  // Built after the files are removed, as the scene above already holds its pictures.
  SceneWallpaperSelect bare(12, 0);
  EXPECT_EQ(bare.Fade().background.GetPixelRaw(700, 500), kBlue);
  // The preview is drawn over the blue, so it can still be seen without the page picture.
  EXPECT_EQ(bare.Fade().background.GetPixelRaw(100, 100), Stored(kPreviewColour));
  // The top byte is the alpha. It must be 0 both beside the preview and on it, or the work picture
  // would hide what lies below.
  EXPECT_EQ(bare.Fade().highlight.GetPixelRaw(700, 500) >> 24, 0u);
  EXPECT_EQ(bare.Fade().highlight.GetPixelRaw(100, 100) >> 24, 0u);
}

}  // namespace

namespace {

TEST_F(Wallpaper, TheTitleMenusAlbumAndWallpaperButtonsOpenTheirFirstPages) {
  w.WriteAlbumPictures();
  // The caller owns the scene that MakeSuccessor returns. The unique_ptr frees it at the end of
  // the test, before the fixture's world goes.
  std::unique_ptr<Scene> gallery(SceneMainMenu::MakeSuccessor(SceneMainMenu::TitleButton::kWallpaper));
  auto* g = dynamic_cast<SceneWallpaperMenu*>(gallery.get());
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(g->Page(), 0);
  std::unique_ptr<Scene> album(SceneMainMenu::MakeSuccessor(SceneMainMenu::TitleButton::kAlbum));
  auto* a = dynamic_cast<SceneCG*>(album.get());
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->Page(), 0);
  bool playing = false;
  // Any occupied slot will do, as the slot number is not known here.
  for (int slot = 0; slot < CVorbisPlayerManager::kSlotCount; ++slot) playing |= vorbisPlayerManager->GetPlayer(slot) != nullptr;
  EXPECT_TRUE(playing);  // the title menu's way in starts the album's music
  vorbisPlayerManager->StopAll();
}

}  // namespace
