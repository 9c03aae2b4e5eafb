/*
 * Turns a picture into bitmap bytes, hands them to the platform's wallpaper service and words the
 * outcome for the person. SetWallpaper shows no message itself: its result goes to
 * ShowWallpaperResult, which picks the text and icon by outcome. Both message functions end in
 * Show.
 */
#include "menus/SetWallpaper.h"

#include <vector>

#include "platform/DebugOutput.h"
#include "platform/Platform.h"
#include "platform/SjisText.h"
#include "platform/SystemInfo.h"
#include "runtime/base/StringTable.h"
#include "runtime/display/ScreenMode.h"
#include "runtime/image/BitmapTool.h"
#include "runtime/image/CImage.h"

namespace {

constexpr const char* kDefaultFileName = "Thistledown壁紙.bmp";

struct ResultText {
  platform::WallpaperResult::Outcome outcome;
  UINT icon;
  const char* text;  // the file's path or the reason follows
};

// One row per outcome; ShowWallpaperResult takes the first that matches and shows nothing for an
// outcome without a row.
const ResultText kResultTexts[] = {
    {platform::WallpaperResult::kSet, MB_ICONINFORMATION, "壁紙を設定しました。\n"},
    {platform::WallpaperResult::kDeclined, MB_ICONINFORMATION,
     "壁紙の設定は取り消されました。\n画像は次のファイルに保存してあります。\n"},
    {platform::WallpaperResult::kSavedOnly, MB_ICONINFORMATION,
     "壁紙の画像を保存しました。\nデスクトップの設定から壁紙に選んでください。\n"},
    {platform::WallpaperResult::kNotSaved, MB_ICONWARNING, "壁紙の画像を保存できませんでした。\n"},
};
constexpr const char* kUnreadableText = "壁紙の画像を読み込めませんでした。\n";

// Without a dialog service the text goes to the debug output instead, so the message is not lost.
void Show(const std::string& text, UINT icon) {
  const std::string caption = LoadStringResource(IDS_GAME_TITLE, 99);
  platform::Platform* p = platform::Current();
  if (!p || !p->dialogs) {
    DebugPrintf("SetWallpaper() : no dialogs : %s\n", text.c_str());
    return;
  }
  p->dialogs->MessageBox(text, caption, MB_OK | icon);
}

}  // namespace

// Failures come back in the result with the reason in error.
platform::WallpaperResult SetWallpaper(const CImage* picture, int style, const char* fileName) {
  (void)style;  // the desktop places the picture itself
  const std::string name = fileName ? fileName : kDefaultFileName;
  platform::WallpaperResult result;
  std::vector<uint8_t> bitmap;
  // Encoding comes first, so a picture that cannot be encoded fails before the screen mode is
  // touched.
  if (!BitmapTool::EncodeBitmapFile(picture, bitmap)) {
    DebugPrintf("SetWallpaper() : failed to save bitmap file %s\n", name.c_str());
    result.error = "the picture cannot be made a bitmap";
    return result;
  }
  platform::Platform* p = platform::Current();
  if (!p || !p->desktopWallpaper) {
    DebugPrintf("SetWallpaper() : failed to save bitmap file %s\n", name.c_str());
    result.error = "no wallpaper service";
    return result;
  }
  // The desktop's dialog would open behind a full-screen window.
  if (screenModeObject != nullptr && screenModeObject->IsFullScreen()) screenModeObject->Toggle();
  // The screen has left full screen by now and is not switched back here. The service takes the
  // file name in UTF-8, hence the conversion.
  result = p->desktopWallpaper->Install(bitmap, platform::SjisToUtf8(name));
  if (result.outcome == platform::WallpaperResult::kNotSaved)
    DebugPrintf("SetWallpaper() : failed to save bitmap file %s : %s\n", name.c_str(), result.error.c_str());
  else
    DebugPrintf("SetWallpaper() : %s : outcome %d\n", result.path.c_str(), int(result.outcome));
  return result;
}

void ShowWallpaperResult(const platform::WallpaperResult& result) {
  for (const ResultText& t : kResultTexts) {
    if (t.outcome != result.outcome) continue;
    // When nothing was saved there is no file to name, so the reason takes the path's place.
    const std::string detail = result.outcome == platform::WallpaperResult::kNotSaved ? result.error : result.path;
    Show(t.text + platform::DesktopNameToSjis(detail), t.icon);
    return;
  }
}

// For a file that failed before SetWallpaper was reached, so there is no result to word.
void ShowWallpaperUnreadable(const std::string& path) {
  Show(kUnreadableText + platform::DesktopNameToSjis(path), MB_ICONWARNING);
}
