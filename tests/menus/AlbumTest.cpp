// The album: its table, pages and their buttons, which entries unlock, what
// a click on a thumbnail hands the viewer, the fades and the baked page.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "menus/AlbumTable.h"
#include "menus/CGThumbnail.h"
#include "menus/SceneCG.h"
#include "menus/SceneCGView.h"
#include "menus/SceneMainMenu.h"
#include "runtime/base/Clocks.h"
#include "runtime/sound/CVorbisPlayerManager.h"
#include "runtime/display/InitGraphics.h"
#include "runtime/display/LayerList.h"
#include "runtime/image/PictureCache.h"
#include "runtime/scene/SceneDriver.h"
#include "tests/menus/AlbumWorld.h"
#include "tests/menus/ScenarioMenuFixture.h"
#include "tests/support/PngFixtures.h"

using namespace menus_test;

namespace {

TEST(AlbumTable, DecodesToTheListedEntries) {
  std::ifstream in(std::string(QUILLMO_SOURCE_DIR) + "/tests/menus/fixtures/album-entries.txt");
  ASSERT_TRUE(in);
  std::vector<std::string> expected;
  for (std::string line; std::getline(in, line);) expected.push_back(line);
  std::vector<std::string> decoded;
  for (size_t e = 0; e < album::EntryStarts().size(); ++e) {
    // Each line is page, slot and names, parted by tabs, with twelve entries to a page: the last
    // entry, 153, becomes page 12, slot 9.
    std::string line = std::to_string(e / 12) + "\t" + std::to_string(e % 12) + "\t";
    const std::vector<std::string> names = album::EntryNames(e);
    for (size_t i = 0; i < names.size(); ++i) line += (i ? " " : "") + names[i];
    decoded.push_back(line);
  }
  EXPECT_EQ(decoded, expected);
  EXPECT_EQ(album::Names().size(), 705u);
  EXPECT_EQ(album::EntryStarts().size(), 154u);
  EXPECT_EQ(album::PageCount(), 13);
  EXPECT_EQ(album::Names().front(), "*ev01_001a01.png");
  // 154 is one past the last entry; asking for it gives an empty list.
  EXPECT_TRUE(album::EntryNames(154).empty());
}

// Equal within the blend's rounding, one unit a channel.
bool Near(uint32_t a, uint32_t b) {
  // Compared channel by channel, because a difference of the whole numbers would mix them: 0x0100
  // and 0x00FF are one apart as numbers, yet their lowest channels differ by 255.
  for (int shift = 0; shift < 32; shift += 8)
    if (std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)) > 1) return false;
  return true;
}

// The pictures are written before a test builds its first scene. Time moves only through Pass,
// which sets the scroll clock forward by hand and runs the scene once, so the opacities below can
// be exact numbers. Click only sends mouse actions; the tests let a Pass follow before they look
// at the page.
class Album : public ::testing::Test {
 protected:
  void SetUp() override { w.WriteAlbumPictures(); }
  static void Pass(SceneCG& album, int ticks = 1) {
    SetClock(scrollClock, scrollClock.load() + uint32_t(ticks));
    album.Exec();
  }
  static void Click(SceneCG& album, int button) {
    const RECT& r = SceneCG::kButtons[button].rect;
    const int x = (r.left + r.right) / 2, y = (r.top + r.bottom) / 2;
    album.OnMouseAction(x, y, 0, true);
    album.OnMouseAction(x, y, 1, false);
    album.OnMouseAction(x, y, 0, false);
  }
  AlbumWorld w;
};

// The player manager is shared by the whole program, so music left over from an earlier scene
// would count here too; tests that start music stop it before they end or go on.
bool MusicPlaying() {
  for (int slot = 0; slot < CVorbisPlayerManager::kSlotCount; ++slot)
    if (vorbisPlayerManager->GetPlayer(slot)) return true;
  return false;
}

TEST_F(Album, PagesAreClampedAndOnlyTheTitleMenusWayInStartsTheMusic) {
  struct Case {
    int asked, page;
    bool music;
  };
  // Below 0 the page becomes 0 and the music starts; above 12 it becomes 12 and stays silent. The
  // music is checked before any Init, so it is the constructor that starts it.
  for (const Case c : {Case{99, 12, false}, Case{-1, 0, true}, Case{5, 5, false}, Case{12, 12, false},
                       Case{-7, 0, true}}) {
    SCOPED_TRACE(c.asked);
    SceneCG album(c.asked);
    EXPECT_EQ(album.Page(), c.page);
    EXPECT_EQ(album.PageCount(), 13);
    EXPECT_EQ(MusicPlaying(), c.music);
    // Without this the music of the -1 case would still play when page 5 is checked for silence.
    vorbisPlayerManager->StopAll();
  }
  w.Menu().Settings().SetMuteBGM(true);
  SceneCG muted(-1);
  EXPECT_FALSE(MusicPlaying());
}

TEST_F(Album, BackAndNextAreDrawnAndEnabledOnlyWhereAPageLiesThatWay) {
  struct Case {
    int page;
    bool back, next;
  };
  for (const Case c : {Case{0, false, true}, Case{6, true, true}, Case{12, true, false}}) {
    SCOPED_TRACE(c.page);
    SceneCG album(c.page);
    ASSERT_TRUE(RunInit(album));
    EXPECT_EQ(album.ButtonAt(SceneCG::kBack).IsEnabled(), c.back);
    EXPECT_EQ(album.ButtonAt(SceneCG::kNext).IsEnabled(), c.next);
    // The looks are part of the background picture: where no page lies that way, the plain album
    // colour must show at the same point.
    EXPECT_TRUE(Near(album.Fade().background.GetPixelRaw(500, 570), Stored(c.back ? kBackLookColour : kAlbumColour)));
    EXPECT_TRUE(Near(album.Fade().background.GetPixelRaw(650, 570), Stored(c.next ? kNextLookColour : kAlbumColour)));
    // The last page holds what is left of the 154 entries: 154 - 12 x 12 = 10.
    EXPECT_EQ(album.Thumbnails().size(), c.page == 12 ? 10u : 12u);
  }
}

TEST_F(Album, NextAndBackTurnThePageAndStopAtTheEnds) {
  SceneCG album(11);
  ASSERT_TRUE(RunInit(album));
  Pass(album);
  Click(album, SceneCG::kNext);
  Pass(album);
  EXPECT_EQ(album.Page(), 12);
  EXPECT_FALSE(album.ButtonAt(SceneCG::kNext).IsEnabled());
  Click(album, SceneCG::kNext);  // disabled: no click reaches the scene
  Pass(album);
  EXPECT_EQ(album.Page(), 12);
  Click(album, SceneCG::kBack);
  Pass(album);
  EXPECT_EQ(album.Page(), 11);
  EXPECT_EQ(album.Thumbnails().size(), 12u);
  // Slot 0 of page 11 is entry 11 x 12 = 132, so the thumbnails were built anew for the page and
  // not merely renumbered.
  EXPECT_EQ(album.Thumbnails()[0]->Name(), "th_ev08_004a01.png");
}

TEST_F(Album, OnceItIsLeavingPageTurnsAreDropped) {
  SceneCG album(5);
  ASSERT_TRUE(RunInit(album));
  Pass(album);
  EXPECT_TRUE(album.OnRButtonClicked());
  album.Exec();  // the next scene is chosen here
  ASSERT_NE(nextScene, nullptr);
  // The first Shutdown call returns false and has already dropped the thumbnails. The clicks that
  // follow must not build a page again, which the empty list below checks.
  EXPECT_FALSE(album.Shutdown());  // the page is baked into the fade-out
  for (int button : {SceneCG::kNext, SceneCG::kBack, SceneCG::kNext}) {
    Click(album, button);
    Pass(album);
  }
  EXPECT_EQ(album.Page(), 5);
  EXPECT_TRUE(album.Thumbnails().empty());
  EXPECT_TRUE(RunShutdown(album));
  // No scene driver runs here to take the successor over, so the test deletes it and clears the
  // global for the tests that come after.
  delete nextScene;
  nextScene = nullptr;
  vorbisPlayerManager->StopAll();
}

TEST_F(Album, ThumbnailsShowSeenEntriesBlackBoxesAndBlueBoxes) {
  w.Viewed().Add("ev01_002.png");  // with its thumbnail
  w.Viewed().Add("ev01_004.png");  // thumbnail missing
  w.Viewed().Add("ev01_005.png");  // thumbnail damaged
  w.Viewed().Add("ev01_006a01.png");  // thumbnail larger than its place
  w.WriteThumbnail("ev01_002.png");
  w.WriteThumbnail("ev01_006a01.png", 300, 200);
  // The file begins with a true PNG signature and breaks off into text, so it fails while being
  // decoded and not for being absent.
  std::ofstream(w.SystemFolder() + "/th_ev01_005.png") << "\x89PNG\r\n\x1a\n damaged";
  SceneCG album(0);
  ASSERT_TRUE(RunInit(album));
  const auto& t = album.Thumbnails();
  const uint32_t black = Stored(RGB(0, 0, 0)), blue = Stored(RGB(0, 0, 255));
  EXPECT_FALSE(t[0]->IsSeen());
  EXPECT_EQ(t[0]->Picture().GetPixelRaw(50, 40), black);
  EXPECT_TRUE(t[1]->IsSeen());
  EXPECT_EQ(t[1]->Picture().GetPixelRaw(50, 40), Stored(kThumbColour));
  EXPECT_EQ(t[3]->Picture().GetPixelRaw(50, 40), blue);
  EXPECT_EQ(t[4]->Picture().GetPixelRaw(50, 40), blue);
  // The blue box has the full width of a thumbnail, even though no picture could be loaded for it.
  EXPECT_EQ(t[4]->Picture().Width(), 108);
  // An oversized thumbnail never covers its neighbours.
  layerList->Compose(frameImage, true);
  // New thumbnails start out faint and gain 4 a tick, so they are brought up to their resting
  // opacity before the frame is composed; otherwise an overlap would hardly show.
  for (int i = 0; i < 12; ++i) album.Thumbnails()[size_t(i)]->Update(100);
  layerList->Compose(frameImage, true);
  const RECT& big = t[5]->Rect();
  EXPECT_EQ(big.right - big.left, 108);
  // Two pixels right of the box the frame must look as it does in the same column at y 20, away
  // from the thumbnails. A picture drawn at its full 300 x 200 would cover the first point.
  EXPECT_EQ(frameImage->GetPixelRaw(big.right + 2, big.top + 2), frameImage->GetPixelRaw(big.right + 2, 20));
}

// The fixture's thumbnail pixel as an opaque load gives it: the colour
// samples, BGRA in memory, the file's own alpha replaced by 255.
uint32_t OpaqueFixturePixel(int x, int y) {
  return 0xFF000000u | uint32_t(FixtureSample(x, y, 0, 8)) << 16 | uint32_t(FixtureSample(x, y, 1, 8)) << 8 |
         uint32_t(FixtureSample(x, y, 2, 8));
}

// With the program's picture cache, a page built again shows the kept
// picture itself, not a copy; a thumbnail written again is decoded afresh
// and the thumbnail already built keeps what it showed.
TEST_F(Album, AThumbnailBuiltAgainSharesTheKeptPictureUntilItsFileChanges) {
  PictureCache cache;
  pictureCache = &cache;
  w.Viewed().Add("ev01_002.png");
  // Every pixel its own, with an alpha of its own that the album drops.
  const std::vector<uint8_t> png = MakePng({108, 81, PNG_COLOR_TYPE_RGB_ALPHA, 8});
  std::ofstream(w.SystemFolder() + "/th_ev01_002.png", std::ios::binary)
      .write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
  const RECT place{186, 68, 186 + 108, 68 + 81};
  const std::vector<POINT> probes{{0, 0}, {107, 0}, {50, 40}, {0, 80}, {107, 80}};
  {
    // One name has the table's '*' and the other has not; both must lead to the same kept picture.
    CGThumbnail first("*ev01_002.png", place);
    CGThumbnail again("ev01_002.png", place);
    // Compares addresses, not pixels: a copy with equal contents would fail.
    EXPECT_EQ(&again.Picture(), &first.Picture());
    EXPECT_EQ(again.Picture().Width(), 108);
    EXPECT_EQ(again.Picture().Height(), 81);
    for (const POINT p : probes)
      EXPECT_EQ(again.Picture().GetPixelRaw(p.x, p.y), OpaqueFixturePixel(p.x, p.y)) << p.x << "," << p.y;
    w.WriteSystemPicture("th_ev01_002.png", 108, 81, RGB(0x11, 0x22, 0x33));
    // Placed clear of the first thumbnail, so that it can't cover the probes when the frame is
    // composed below.
    CGThumbnail changed("ev01_002.png", RECT{400, 300, 400 + 108, 300 + 81});
    EXPECT_NE(&changed.Picture(), &first.Picture());
    EXPECT_EQ(changed.Picture().GetPixelRaw(50, 40), Stored(RGB(0x11, 0x22, 0x33)));
    EXPECT_EQ(first.Picture().GetPixelRaw(50, 40), OpaqueFixturePixel(50, 40));
    // What a lit layer draws is the picture shown, corner to corner at its
    // place, within the blend's rounding.
    first.SetHighlight(true);
    // More updates than the fade needs. Only at opacity 255 does the blend leave nothing of what
    // lies below, so that the frame can be compared with the picture itself.
    for (int i = 0; i < 64; ++i) first.Update(255);
    ASSERT_EQ(first.Opacity(), 255);
    layerList->Compose(frameImage, true);
    for (const POINT p : probes)
      EXPECT_TRUE(Near(frameImage->GetPixelRaw(place.left + p.x, place.top + p.y) & 0xFFFFFFu,
                       OpaqueFixturePixel(p.x, p.y) & 0xFFFFFFu))
          << p.x << "," << p.y;
  }
  pictureCache = nullptr;
}

TEST_F(Album, TheStoriesVariantUnlocksItsEntry) {
  {
    SceneCG album(4);
    EXPECT_FALSE(w.Viewed().IsViewed("ev03_018.png"));
  }
  w.Viewed().Add("EV03_018_MUGAI_A.PNG");
  // Building the scene is what marks the entry: IsViewed turns true before Init runs. The variant
  // was added in capitals, so the match doesn't depend on case.
  SceneCG album(4);
  EXPECT_TRUE(w.Viewed().IsViewed("ev03_018.png"));
  ASSERT_TRUE(RunInit(album));
  // Slot 7 of page 4 is entry 4 x 12 + 7 = 55, and its thumbnail is named after the entry's own
  // picture, not after the variant.
  EXPECT_EQ(album.Thumbnails()[7]->Name(), "th_ev03_018.png");
  EXPECT_TRUE(album.Thumbnails()[7]->IsSeen());
}

TEST_F(Album, APressOnASeenEntryHandsTheViewerAllItsPicturesAndItsPage) {
  w.Viewed().Add("ev03_004.png");
  w.Viewed().Add("ev02_009a01.png");
  struct Case {
    int page, slot;
    std::vector<std::string> names;
  };
  const Case cases[] = {
      {3, 7, {"ev03_004.png", "ev03_007.png"}},
      {2, 5, album::EntryNames(2 * 12 + 5)},
  };
  ASSERT_EQ(cases[1].names.size(), 12u);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.page);
    SceneCG album(c.page);
    ASSERT_TRUE(RunInit(album));
    const RECT& r = album.Thumbnails()[size_t(c.slot)]->Rect();
    // The top left corner is the first point inside the thumbnail, so this also checks that the
    // left and top edges belong to it.
    album.OnMouseAction(r.left, r.top, 0, true);
    album.Exec();
    EXPECT_EQ(nextScene, nullptr);  // a move is no press
    album.OnMouseAction(r.left, r.top, 1, false);
    album.Exec();
    auto* viewer = dynamic_cast<SceneCGView*>(nextScene);
    ASSERT_NE(viewer, nullptr);
    EXPECT_EQ(viewer->AlbumPage(), c.page);
    EXPECT_EQ(viewer->Names(), c.names);
    delete nextScene;
    nextScene = nullptr;
  }
  SceneCG album(0);
  ASSERT_TRUE(RunInit(album));
  const RECT& unseen = album.Thumbnails()[0]->Rect();
  album.OnMouseAction(unseen.left + 5, unseen.top + 5, 1, false);
  EXPECT_EQ(nextScene, nullptr);
}

TEST_F(Album, ThumbnailsFadeInAndTheSeenOneUnderThePointerLightsUp) {
  w.Viewed().Add("ev01_002.png");
  SceneCG album(0);
  ASSERT_TRUE(RunInit(album));
  EXPECT_EQ(album.Fade().backgroundLayer.alpha, 255);
  Pass(album, 0);  // the first pass after the build counts one tick
  EXPECT_EQ(album.Thumbnails()[0]->Opacity(), 4);
  Pass(album, 10);
  // Opacity moves by 4 a tick: 4 + 10 x 4 = 44, and 100 ticks more stop at the resting value of
  // 100.
  EXPECT_EQ(album.Thumbnails()[0]->Opacity(), 44);
  Pass(album, 100);
  EXPECT_EQ(album.Thumbnails()[0]->Opacity(), 100);
  const RECT& seen = album.Thumbnails()[1]->Rect();
  const RECT& unseen = album.Thumbnails()[0]->Rect();
  album.OnMouseAction(unseen.left + 1, unseen.top + 1, 0, true);
  // An entry not yet seen keeps the resting value as its target even under the pointer.
  EXPECT_EQ(album.Thumbnails()[0]->TargetOpacity(), 100);
  album.OnMouseAction(seen.left + 1, seen.top + 1, 0, true);
  Pass(album, 10);
  // From 100 the lit thumbnail climbs at the same pace: 100 + 10 x 4 = 140, then on to the limit
  // of 255.
  EXPECT_EQ(album.Thumbnails()[1]->Opacity(), 140);
  Pass(album, 100);
  EXPECT_EQ(album.Thumbnails()[1]->Opacity(), 255);
  // The right edge is outside the thumbnail, so the light goes out again: 255 - 5 x 4 = 235.
  album.OnMouseAction(seen.right, seen.top + 1, 0, true);  // just outside
  Pass(album, 5);
  EXPECT_EQ(album.Thumbnails()[1]->Opacity(), 235);
}

TEST_F(Album, RightClickAndExitReturnToTheTitleMenuFadingTheMusic) {
  for (bool useExit : {false, true}) {
    SCOPED_TRACE(useExit);
    SceneCG album(-1);
    ASSERT_TRUE(MusicPlaying());
    ASSERT_TRUE(RunInit(album));
    if (useExit) {
      Click(album, SceneCG::kExit);
      Pass(album);
    } else {
      EXPECT_TRUE(album.OnRButtonClicked());
      album.Exec();
    }
    EXPECT_NE(dynamic_cast<SceneMainMenu*>(nextScene), nullptr);
    Scene* first = nextScene;
    // Asks to leave a second time with a successor already chosen. The pointer must stay the same,
    // since a second scene would replace the first without anyone deleting it.
    album.OnRButtonClicked();
    album.Exec();
    EXPECT_EQ(nextScene, first);  // one successor only
    delete nextScene;
    nextScene = nullptr;
    vorbisPlayerManager->StopAll();
  }
}

TEST_F(Album, ShutdownBakesTheThumbnailsInAndFadesOutWithoutWaitingForTheMusic) {
  w.Viewed().Add("ev01_002.png");
  w.WriteThumbnail("ev01_002.png");
  SceneCG album(-1);
  ASSERT_TRUE(RunInit(album));
  Pass(album, 0);
  Pass(album, 100);  // every thumbnail at 100
  // False means the scene isn't done yet: this call bakes the page, and RunShutdown below carries
  // the fade to its end.
  EXPECT_FALSE(album.Shutdown());
  EXPECT_TRUE(album.Thumbnails().empty());
  EXPECT_FALSE(album.Fade().highlightLayer.visible);
  // 100/255 of the thumbnail over the album picture.
  const uint32_t baked = album.Fade().background.GetPixelRaw(186 + 50, 68 + 40);
  // The thumbnail's red 0x80 counts 100 parts and the album's 0x30 the other 155: (12800 + 7440) /
  // 255 = 79. The tolerance of 2 leaves room for the blend's rounding.
  const int expectRed = (0x80 * 100 + 0x30 * 155) / 255;
  EXPECT_NEAR(int((baked >> 16) & 0xFF), expectRed, 2);
  EXPECT_TRUE(RunShutdown(album));
  EXPECT_EQ(album.Fade().backgroundLayer.alpha, 0);
  EXPECT_TRUE(MusicPlaying());  // the viewer or the title menu decides about it
  vorbisPlayerManager->StopAll();
}

}  // namespace
