/*
 * Finds the folder the user keeps pictures in and puts a bitmap file there. The folder comes from
 * the environment, then from the user-dirs.dirs text, then from the home folder, and an empty
 * string means none was found. Saving goes through a temporary file in the same folder that is
 * renamed over the target, so a reader sees the old file or the whole new one. Failures end in a
 * result marked as not saved, with a text that says why.
 */
#include "platform/DesktopWallpaper.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "platform/RegularFile.h"

namespace platform {

namespace {

constexpr size_t kMaxUserDirsBytes = 64 * 1024;

std::string Env(const char* name) {
  const char* v = std::getenv(name);
  return v ? std::string(v) : std::string();
}

}  // namespace

std::string PicturesFolderFromUserDirs(const std::string& fullText, const std::string& home) {
  const std::string text = fullText.substr(0, kMaxUserDirsBytes);
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    const std::string line = text.substr(start, end - start);
    start = end + 1;
    const std::string key = "XDG_PICTURES_DIR=\"";
    // The key must start the line, so commented or indented lines are passed over. The size test
    // rejects a line that is just the 18 characters of the key, whose last quote would otherwise
    // count as the closing one.
    if (line.compare(0, key.size(), key) != 0 || line.size() < key.size() + 1 || line.back() != '"') continue;
    std::string value = line.substr(key.size(), line.size() - key.size() - 1);
    // With home /home/u, $HOME/Pics becomes /home/u/Pics; $HOMEX/Pics is left as it is and then
    // refused as not absolute.
    if (value.compare(0, 5, "$HOME") == 0 && (value.size() == 5 || value[5] == '/')) {
      if (home.empty()) return {};
      value = home + value.substr(5);
    }
    if (value.empty() || value[0] != '/') return {};
    return value;
  }
  return {};
}

namespace {

// A lone / is kept, since it is the root folder.
std::string WithoutTrailingSlash(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

bool Fail(WallpaperResult& result, const std::string& what) {
  result.outcome = WallpaperResult::kNotSaved;
  result.error = what;
  return false;
}

}  // namespace

std::string UserPicturesFolder() {
  const std::string home = Env("HOME");
  std::string pictures = Env("XDG_PICTURES_DIR");
  // A relative path from the environment counts as unset.
  if (pictures.empty() || pictures[0] != '/') {
    pictures.clear();
    std::string config = Env("XDG_CONFIG_HOME");
    if (config.empty() || config[0] != '/') config = home.empty() ? std::string() : home + "/.config";
    if (!config.empty()) {
      const int in = OpenRegularFileForReading((config + "/user-dirs.dirs").c_str());
      if (in >= 0) {
        std::string text(kMaxUserDirsBytes, '\0');
        size_t got = 0;
        while (got < text.size()) {
          const ssize_t n = read(in, text.data() + got, text.size() - got);
          if (n < 0 && errno == EINTR) continue;
          if (n <= 0) break;
          got += size_t(n);
        }
        close(in);
        text.resize(got);
        pictures = PicturesFolderFromUserDirs(text, home);
      }
    }
  }
  if (pictures.empty() && !home.empty() && home[0] == '/') pictures = home + "/Pictures";
  return WithoutTrailingSlash(pictures);
}

bool SaveWallpaperFile(const std::string& folder, const std::string& fileName, const std::vector<uint8_t>& bitmap,
                       WallpaperResult& result, int* fd) {
  if (fd) *fd = -1;
  // Keeps the target directly inside folder.
  if (fileName.empty() || fileName == "." || fileName == ".." || fileName.find('/') != std::string::npos)
    return Fail(result, "not a file name: " + fileName);
  if (folder.empty() || folder[0] != '/') return Fail(result, "no pictures folder");
  std::error_code made;
  std::filesystem::create_directories(folder, made);
  if (made) return Fail(result, "cannot make " + folder + ": " + made.message());
  const std::string target = folder + "/" + fileName;
  result.path = target;
  // Whatever stands at the file's place must be a plain file we replace;
  // a link could send the bitmap anywhere.
  struct stat st {};
  if (lstat(target.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
    result.path.clear();
    return Fail(result, target + " is not a plain file");
  }
  // In the same folder, so that rename stays within one file system; mkostemp replaces the X's in
  // this string, which rename and unlink use later.
  std::string temporary = folder + "/." + fileName + ".XXXXXX";
  const int out = mkostemp(temporary.data(), O_CLOEXEC);
  if (out < 0) {
    result.path.clear();
    return Fail(result, "cannot write in " + folder + ": " + std::strerror(errno));
  }
  bool ok = true;
  size_t done = 0;
  while (ok && done < bitmap.size()) {
    const ssize_t n = write(out, bitmap.data() + done, bitmap.size() - done);
    if (n < 0 && errno == EINTR) continue;
    ok = n > 0;
    if (ok) done += size_t(n);
  }
  const int savedErrno = errno;
  // mkostemp makes the file accessible to its owner alone, hence fchmod. fsync comes before the
  // rename, so the final name is not given to data still unwritten.
  ok = ok && fchmod(out, 0644) == 0 && fsync(out) == 0;
  // close stands first so that it runs even after a failed write.
  ok = close(out) == 0 && ok;
  if (ok) ok = rename(temporary.c_str(), target.c_str()) == 0;
  if (!ok) {
    const std::string why = std::strerror(errno ? errno : savedErrno);
    unlink(temporary.c_str());
    result.path.clear();
    return Fail(result, "cannot write " + target + ": " + why);
  }
  if (fd) {
    *fd = open(target.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (*fd < 0) return Fail(result, "cannot open " + target + ": " + std::strerror(errno));
  }
  result.outcome = WallpaperResult::kSavedOnly;
  result.error.clear();
  return true;
}

}  // namespace platform
