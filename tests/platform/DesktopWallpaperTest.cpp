// Saving the wallpaper file: where it goes, what replaces what, and what is
// refused without writing anything anywhere.
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/DesktopWallpaper.h"
#include "tests/support/FifoInPlace.h"
#include "tests/support/TempDir.h"

using platform::SaveWallpaperFile;
using platform::WallpaperResult;

namespace {

// A file that cannot be opened reads as an empty string, just like an empty file.
std::string Read(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Counts direct children only, and throws if the folder does not exist.
size_t Entries(const std::string& folder) {
  size_t n = 0;
  for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(folder)) ++n;
  return n;
}

// Only the first two bytes resemble a bitmap, which is enough here because the tests compare bytes
// and never decode a picture.
const std::vector<uint8_t> kBitmap{'B', 'M', 1, 2, 3};
// Has bytes outside ASCII, written as escapes so that the compiler's charset settings leave them
// alone.
const std::string kName = "Emberwick\xE5\xA3\x81\xE7\xB4\x99.bmp";

TEST(WallpaperFile, IsWrittenIntoAFolderMadeForItAndReplacedTheSecondTime) {
  TempDir dir;
  // Two levels deep, and the test creates neither, so the save has to make both.
  const std::string folder = dir.File("home/Pictures");
  WallpaperResult r;
  int fd = -1;
  ASSERT_TRUE(SaveWallpaperFile(folder, kName, kBitmap, r, &fd));
  EXPECT_EQ(r.outcome, WallpaperResult::kSavedOnly);
  EXPECT_EQ(r.path, folder + "/" + kName);
  EXPECT_EQ(Read(r.path), std::string(kBitmap.begin(), kBitmap.end()));
  ASSERT_GE(fd, 0);
  char head[2] = {};
  // The returned descriptor must be readable and stand at the start of the file: the first two
  // bytes read are the signature. It belongs to the caller, who closes it.
  EXPECT_EQ(read(fd, head, 2), 2);
  EXPECT_EQ(std::string(head, 2), "BM");
  close(fd);

  // Shorter than the first content, 3 bytes against 5, so overwriting in place without truncating
  // would leave old bytes behind and fail the comparison.
  const std::vector<uint8_t> second{'B', 'M', 9};
  ASSERT_TRUE(SaveWallpaperFile(folder, kName, second, r, nullptr));
  EXPECT_EQ(Read(r.path), "BM\x09");
  EXPECT_EQ(Entries(folder), 1u);  // no temporary file left beside it
}

TEST(WallpaperFile, ALinkAtItsPlaceIsRefusedAndItsTargetUntouched) {
  TempDir dir;
  const std::string folder = dir.File("Pictures");
  std::filesystem::create_directories(folder);
  std::ofstream(dir.File("elsewhere")) << "keep";
  ASSERT_EQ(symlink(dir.File("elsewhere").c_str(), (folder + "/" + kName).c_str()), 0);
  WallpaperResult r;
  // Starts at a value other than -1, so the check below shows that a failed save sets it.
  int fd = 7;
  EXPECT_FALSE(SaveWallpaperFile(folder, kName, kBitmap, r, &fd));
  EXPECT_EQ(fd, -1);
  EXPECT_EQ(r.outcome, WallpaperResult::kNotSaved);
  EXPECT_TRUE(r.path.empty());
  EXPECT_NE(r.error.find("not a plain file"), std::string::npos);
  EXPECT_EQ(Read(dir.File("elsewhere")), "keep");
  EXPECT_TRUE(std::filesystem::is_symlink(folder + "/" + kName));
  EXPECT_EQ(Entries(folder), 1u);

  // A dangling link, which a write would create its target through.
  std::filesystem::remove(folder + "/" + kName);
  ASSERT_EQ(symlink(dir.File("made-through-link").c_str(), (folder + "/" + kName).c_str()), 0);
  EXPECT_FALSE(SaveWallpaperFile(folder, kName, kBitmap, r, nullptr));
  // Following the link is the only way this file could have come into being, so its absence shows
  // the save did not write through it.
  EXPECT_FALSE(std::filesystem::exists(dir.File("made-through-link")));
}

// A folder nobody may write into, root included (CI runs as root): a
// read-only mount over it where mounting is allowed, else /proc, where no
// file can be made; for anyone else the folder's own mode.
class UnwritableFolder {
 public:
  explicit UnwritableFolder(const std::string& folder) : path_(folder) {
    std::filesystem::create_directories(folder);
    // Mode bits do not stop root from writing, so the chmod is of use only to other users.
    if (geteuid() != 0) {
      chmod(folder.c_str(), 0555);
      chmodded_ = true;
    } else if (mount("tmpfs", folder.c_str(), "tmpfs", MS_RDONLY, nullptr) == 0) {
      mounted_ = true;
    } else {
      // The requested folder stays writable in this case, so callers must use Path() and not the
      // name they passed in.
      path_ = "/proc";
    }
  }
  // Lifts the lock so that the folder can be written to, and removed, afterwards. At most one of
  // the two flags is set, and neither for /proc.
  ~UnwritableFolder() {
    if (mounted_) umount(path_.c_str());
    if (chmodded_) chmod(path_.c_str(), 0755);
  }
  const std::string& Path() const { return path_; }

 private:
  std::string path_;
  bool mounted_ = false, chmodded_ = false;
};

TEST(WallpaperFile, AnUnwritableFolderOrABadNameWritesNothing) {
  TempDir dir;
  const std::string folder = dir.File("Pictures");
  WallpaperResult r;
  {
    // The inner block ends the lock before the later checks, which need the folder writable.
    UnwritableFolder locked(folder);
    EXPECT_FALSE(SaveWallpaperFile(locked.Path(), kName, kBitmap, r, nullptr));
    EXPECT_EQ(r.outcome, WallpaperResult::kNotSaved);
    EXPECT_FALSE(std::filesystem::exists(locked.Path() + "/" + kName));
    // Under /proc the count would be of the system's own entries, so it is made only for the
    // test's folder.
    if (locked.Path() == folder) {
      EXPECT_EQ(Entries(folder), 0u);
    }
  }
  std::filesystem::create_directories(folder);
  // The folder can be written to again here, so each refusal must come from the name itself:
  // empty, the folder itself, its parent, or a path with a separator.
  for (const char* bad : {"", ".", "..", "a/b.bmp"}) {
    SCOPED_TRACE(bad);
    EXPECT_FALSE(SaveWallpaperFile(folder, bad, kBitmap, r, nullptr));
  }
  EXPECT_FALSE(SaveWallpaperFile("relative", kName, kBitmap, r, nullptr));
  // A plain file where a parent folder is needed, so "sub" cannot be made beneath it.
  std::ofstream(dir.File("file")) << "x";
  EXPECT_FALSE(SaveWallpaperFile(dir.File("file") + "/sub", kName, kBitmap, r, nullptr));
}

// Environment variables belong to the whole process, so the three that steer the lookup are
// cleared before each test and put back after it, whatever the machine has set.
class PicturesFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* v : {"HOME", "XDG_PICTURES_DIR", "XDG_CONFIG_HOME"}) {
      const char* now = std::getenv(v);
      // Copied to a string because the pointer from getenv may not survive later changes. nullopt
      // keeps a variable that was unset apart from one set to nothing.
      saved_.push_back({v, now ? std::optional<std::string>(now) : std::nullopt});
      unsetenv(v);
    }
  }
  void TearDown() override {
    for (auto& [name, value] : saved_)
      value ? setenv(name.c_str(), value->c_str(), 1) : unsetenv(name.c_str());
  }
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

TEST_F(PicturesFolder, ComesFromTheEnvironmentTheUserDirsFileOrTheHome) {
  TempDir dir;
  // The steps build on each other: each adds a source that outranks the ones already there, so
  // their order matters.
  EXPECT_EQ(platform::UserPicturesFolder(), "");
  setenv("HOME", "/home/ayu", 1);
  EXPECT_EQ(platform::UserPicturesFolder(), "/home/ayu/Pictures");
  setenv("XDG_CONFIG_HOME", dir.Path().c_str(), 1);
  // The temporary stream closes at the end of the statement, so the text is on disk before the
  // lookup. The expected result has $HOME expanded and the trailing slash removed.
  std::ofstream(dir.File("user-dirs.dirs")) << "# written by xdg-user-dirs-update\n"
                                               "XDG_DESKTOP_DIR=\"$HOME/Desktop\"\n"
                                               "XDG_PICTURES_DIR=\"$HOME/Bilder/\"\n";
  EXPECT_EQ(platform::UserPicturesFolder(), "/home/ayu/Bilder");
  // Opening the file again truncates it, so the earlier entry is gone. A relative value is passed
  // over and the home folder's default is used.
  std::ofstream(dir.File("user-dirs.dirs")) << "XDG_PICTURES_DIR=\"relative\"\n";
  EXPECT_EQ(platform::UserPicturesFolder(), "/home/ayu/Pictures");
  // $HOME must end at a slash or the closing quote; a plain text replacement would turn $HOMEX/p
  // into /hX/p.
  EXPECT_EQ(platform::PicturesFolderFromUserDirs("XDG_PICTURES_DIR=\"$HOMEX/p\"\n", "/h"), "");
  EXPECT_EQ(platform::PicturesFolderFromUserDirs("XDG_PICTURES_DIR=\"$HOME\"\n", "/h"), "/h");
  // The user-dirs file and HOME are still in place, so this shows that the variable comes first.
  setenv("XDG_PICTURES_DIR", "/srv/pictures", 1);
  EXPECT_EQ(platform::UserPicturesFolder(), "/srv/pictures");
}

// A pipe in the desktop's settings file is passed over, not waited on.
TEST_F(PicturesFolder, APipeForTheUserDirsFileFallsBackToTheHome) {
  TempDir dir;
  setenv("HOME", "/home/ayu", 1);
  setenv("XDG_CONFIG_HOME", dir.Path().c_str(), 1);
  // Opening a pipe for reading normally blocks until a writer comes, so a lookup that simply
  // opened the file could hang here.
  FifoInPlace pipe(dir.File("user-dirs.dirs"));
  ASSERT_TRUE(pipe.Made());
  EXPECT_EQ(platform::UserPicturesFolder(), "/home/ayu/Pictures");
  EXPECT_EQ(pipe.ReadersLetThrough(), 0);
}

}  // namespace
