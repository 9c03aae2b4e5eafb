// The program-wide objects, created in one place after the platform is
// installed, in a fixed order, and destroyed in the reverse order. Each object
// that others reach is published through its global pointer while it lives.
//
// Two rules shape the order beyond "a later object may use an earlier one":
// - no layer outlives the layer list: the display list and its dirty list come
//   before the layers that register with them, so they go after those layers;
// - full screen is left while the window still exists: the window belongs to
//   the platform, which outlives every object here, and the window is only ever
//   destroyed through DestroyMainWindow, which leaves full screen first; the
//   screen-mode object's own destructor must touch no window.
#pragma once
#include <memory>

class quillmoFDConstants;
class FontList;
class WindowPlacement;
class ScreenMode;

class ProgramObjects {
 public:
  ProgramObjects();
  ~ProgramObjects();
  ProgramObjects(const ProgramObjects&) = delete;
  ProgramObjects& operator=(const ProgramObjects&) = delete;

 private:
  std::unique_ptr<FontList> fontList_;
  std::unique_ptr<quillmoFDConstants> constants_;
  std::unique_ptr<WindowPlacement> windowPlacement_;
  std::unique_ptr<ScreenMode> screenMode_;
};
