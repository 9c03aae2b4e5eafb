#include "menus/fwmThumb.h"

#include "platform/DebugOutput.h"

namespace {
constexpr COLORREF kBlue = 0xFF0000;  // COLORREF keeps blue in the high byte
}  // namespace

fwmThumb::fwmThumb(const std::string& name, const RECT& rect)
    : ThumbnailButton(rect, kWidth, kHeight), name_(name) {
  if (!LoadPicture(name_)) {
    DebugPrintf("fwmThumb::fwmThumb() : %s load failed.\n", name_.c_str());
    FillPicture(kBlue);
  }
  Show();
}
