// The wallpaper service for tests: records each install; with a folder set
// it saves the file there as the real one does, then answers `answer`.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "platform/DesktopWallpaper.h"

namespace platform {

class HeadlessDesktopWallpaper : public DesktopWallpaper {
 public:
  struct Call {
    std::vector<uint8_t> bitmap;
    std::string fileName;
  };
  WallpaperResult Install(const std::vector<uint8_t>& bitmap, const std::string& fileName) override {
    calls.push_back({bitmap, fileName});
    if (whenInstalling) whenInstalling();
    WallpaperResult result;
    if (!folder.empty()) {
      if (!SaveWallpaperFile(folder, fileName, bitmap, result, nullptr)) return result;
    } else {
      result.path = "/headless/" + fileName;
    }
    result.outcome = answer;
    return result;
  }
  std::string folder;
  // Runs at each install, as the desktop's dialog would open.
  std::function<void()> whenInstalling;
  WallpaperResult::Outcome answer = WallpaperResult::kSet;
  std::vector<Call> calls;
};

}  // namespace platform
