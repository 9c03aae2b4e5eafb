/*
 * Composes the path of a per-user data folder from the environment or the password file, and
 * creates folder chains. UserDataFolder only builds text; MakeFolders does the disk work, for
 * whatever path it is given.
 */
#include "platform/UserDataFolder.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace platform {
namespace {

// An unset, empty or relative value gives an empty string, so callers test only for empty.
std::string Absolute(const char* name) {
  const char* v = std::getenv(name);
  // Relative settings are to be ignored, as the desktop's base-folder rules say.
  return v != nullptr && v[0] == '/' ? std::string(v) : std::string();
}

std::string Home() {
  std::string home = Absolute("HOME");
  if (home.empty()) {
    if (const passwd* pw = getpwuid(getuid()); pw != nullptr && pw->pw_dir != nullptr && pw->pw_dir[0] == '/')
      home = pw->pw_dir;
  }
  return home;
}

std::string WithSlash(std::string path) {
  if (path.empty() || path.back() != '/') path += '/';
  return path;
}

}  // namespace

std::string UserDataFolder(const std::string& program) {
  std::string base = Absolute("XDG_DATA_HOME");
  if (base.empty()) {
    const std::string home = Home();
    if (home.empty()) return {};
    base = WithSlash(home) + ".local/share";
  }
  return WithSlash(base) + program + "/";
}

bool MakeFolders(const std::string& folder, unsigned mode) {
  if (folder.empty()) return false;
  // Each prefix that ends before a '/', then the whole.
  for (size_t at = folder.find('/', 1); ; at = folder.find('/', at + 1)) {
    // For "/a/b/" the rounds make "/a" and then "/a/b"; without the final slash, the last round
    // has at as npos and takes the whole path.
    const std::string part = folder.substr(0, at);
    if (!part.empty() && mkdir(part.c_str(), static_cast<mode_t>(mode)) != 0 && errno != EEXIST) return false;
    if (at == std::string::npos || at + 1 >= folder.size()) break;
  }
  struct stat st;
  // EEXIST is also reported for a plain file, so this check decides.
  return stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace platform
