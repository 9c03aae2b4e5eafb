// The desktop's wallpaper: a bitmap file saved in the user's pictures folder
// and handed to the desktop, which asks the person and places it itself.
//
// Nothing outside that folder is written: no system folder, no other
// program's settings, no shell. The file is written beside its place and
// renamed over it; where a symbolic link (or anything but a plain file)
// stands at its place, or the folder cannot be written, nothing is written
// and the result says why. Main thread only; Install may block while the
// desktop's own dialog is open (up to kAnswerTimeoutMs).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace platform {

struct WallpaperResult {
  enum Outcome {
    kSet,        // the desktop took it
    kDeclined,   // the person said no in the desktop's dialog
    kSavedOnly,  // saved, but no desktop service took it (none runs, or it failed)
    kNotSaved,   // nothing written: see error
  };
  Outcome outcome = kNotSaved;
  std::string path;   // the saved file (a host path) once written
  std::string error;  // what went wrong, for the log and the message
};

class DesktopWallpaper {
 public:
  virtual ~DesktopWallpaper() = default;
  // bitmap: the whole file; fileName: a UTF-8 file name without folders.
  virtual WallpaperResult Install(const std::vector<uint8_t>& bitmap, const std::string& fileName) = 0;
};

constexpr unsigned kAnswerTimeoutMs = 5 * 60 * 1000;

// The user's pictures folder (a host path, no trailing '/'): XDG_PICTURES_DIR
// from the environment or from $XDG_CONFIG_HOME/user-dirs.dirs, else
// $HOME/Pictures; empty without a home.
std::string UserPicturesFolder();
// The pictures folder a user-dirs.dirs text names ("$HOME/..." or absolute),
// empty when it names none; the text is read up to its first 64 KiB.
std::string PicturesFolderFromUserDirs(const std::string& text, const std::string& home);

// Writes the file into folder (made, with its parents, where missing) and
// opens it for reading; false with result.error set when it cannot. fd
// receives a read-only descriptor of the written file (the caller closes it),
// or -1 when fd is null.
bool SaveWallpaperFile(const std::string& folder, const std::string& fileName, const std::vector<uint8_t>& bitmap,
                       WallpaperResult& result, int* fd);

}  // namespace platform
