// The user's data folder, from the environment as the desktop's base-folder
// rules give it, and the making of it with the folders above.
#include "platform/UserDataFolder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/TempDir.h"

namespace {

// The environment belongs to the whole process, so each test's changes to these two variables are
// undone afterwards. An unset variable is kept as nullopt, apart from one set to an empty string,
// and is unset again at the end.
class UserDataFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* v : {"HOME", "XDG_DATA_HOME"}) {
      const char* now = std::getenv(v);
      saved_.push_back({v, now ? std::optional<std::string>(now) : std::nullopt});
    }
  }
  void TearDown() override {
    for (auto& [name, value] : saved_) value ? setenv(name.c_str(), value->c_str(), 1) : unsetenv(name.c_str());
  }
  // A null value removes the variable, which lets the case table tell "unset" from "set but
  // empty".
  static void Set(const char* name, const char* value) { value ? setenv(name, value, 1) : unsetenv(name); }
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

TEST_F(UserDataFolderTest, TheDataHomeWhenAbsoluteElseTheHomesLocalShare) {
  const struct {
    const char* dataHome;
    const char* home;
    const char* folder;
  } cases[] = {
      {"/srv/ayu/data", "/home/ayu", "/srv/ayu/data/quillmoFD/"},
      {"/srv/ayu/data/", "/home/ayu", "/srv/ayu/data/quillmoFD/"},
      {nullptr, "/home/ayu", "/home/ayu/.local/share/quillmoFD/"},
      {"", "/home/ayu/", "/home/ayu/.local/share/quillmoFD/"},
      // A relative setting is ignored, as the rules say.
      {"data", "/home/ayu", "/home/ayu/.local/share/quillmoFD/"},
  };
  // Both variables are set anew for each case, so nothing carries over from the one before.
  // Whether or not the setting ends in a slash, the result has exactly one between its parts and
  // one at its end.
  for (const auto& c : cases) {
    Set("XDG_DATA_HOME", c.dataHome);
    Set("HOME", c.home);
    EXPECT_EQ(platform::UserDataFolder("quillmoFD"), c.folder) << (c.dataHome ? c.dataHome : "(unset)");
  }
}

TEST_F(UserDataFolderTest, WithoutHomeTheUsersEntryInThePasswordFileGivesIt) {
  unsetenv("XDG_DATA_HOME");
  unsetenv("HOME");
  const std::string folder = platform::UserDataFolder("quillmoFD");
  // Whatever the account's home, the folder lies in its .local/share.
  const std::string tail = "/.local/share/quillmoFD/";
  // This stops the test before the subtraction below could wrap around on a short folder, and asks
  // that the home contribute at least one character.
  ASSERT_GT(folder.size(), tail.size());
  EXPECT_EQ(folder[0], '/');
  EXPECT_EQ(folder.substr(folder.size() - tail.size()), tail);
}

TEST(MakeFolders, MakesEveryMissingFolderForTheUserAloneAndKeepsWhatStands) {
  TempDir dir;
  const std::string deep = dir.File("a/b/c") + "/";
  ASSERT_TRUE(platform::MakeFolders(deep, 0700));
  for (const char* made : {"a", "a/b", "a/b/c"}) {
    struct stat st;
    ASSERT_EQ(stat(dir.File(made).c_str(), &st), 0) << made;
    EXPECT_TRUE(S_ISDIR(st.st_mode)) << made;
    // The exact comparison works under the usual umasks, since 0700 has no group or other bits for
    // them to clear.
    EXPECT_EQ(st.st_mode & 0777, 0700u) << made;
  }
  std::ofstream(dir.File("a/b/c/kept")) << "x";
  // Making folders that already stand is a success, here also without the trailing slash, and the
  // file inside must survive it.
  EXPECT_TRUE(platform::MakeFolders(dir.File("a/b/c"), 0700));
  EXPECT_TRUE(std::ifstream(dir.File("a/b/c/kept")).good());
  // A file where a folder must go.
  std::ofstream(dir.File("file")) << "x";
  // A regular file is in the way first as a parent and then as the last folder itself; both must
  // fail, as must an empty path.
  EXPECT_FALSE(platform::MakeFolders(dir.File("file") + "/sub/", 0700));
  EXPECT_FALSE(platform::MakeFolders(dir.File("file"), 0700));
  EXPECT_FALSE(platform::MakeFolders("", 0700));
}

}  // namespace
