// The presenter: converts the changed parts of the 800x600 frame into a back
// buffer the size of the output mode and hands them to the platform's surface,
// in a window or centred in full screen. The one-copy and cursor-control
// settings are read at each set-up. The one copy of the dirty area's bounds
// names the parts converted since the last such copy, so that a surface still
// holding the back buffer takes only those. A copy the screen refuses is
// reported as E_FAIL; a surface the device lost is opened again and shown
// whole. Main thread only.
//
// Where the back buffer would be a plain copy of the frame (32 bits, the
// frame's size), the frame itself serves as the back buffer from its first
// whole conversion on, and a conversion of the frame writes nothing. That
// holds the screen to the same pixels only because every writer of the frame
// outside the compose has it restored whole (a transition's steps, a shaken
// picture) or composed whole (a transition's finish) before anything else is
// copied. A conversion from another image,
// or another frame, first copies the frame into a back buffer of its own. The
// frame is a view and must outlive the presenter's use of it.
#pragma once
#include <cstdint>
#include <vector>

#include "platform/Win32Types.h"
#include "platform/FrameSize.h"
#include "runtime/image/CImage.h"

namespace platform {
class PresenterSurface;
class Window;
}  // namespace platform
class LayerList;
class DirtyRectList;

class CDirectDraw {
 public:
  static constexpr int32_t kFail = static_cast<int32_t>(0x80004005u);
  static constexpr int32_t kNoPointer = static_cast<int32_t>(0x80004003u);

  // How a 32-bit frame pixel becomes a screen pixel.
  enum FormatCode { kCopy32 = 0, kPack24 = 1, kRgb555 = 2, kRgb565 = 3, kOther16 = 4, kUnsupported = 6 };
  static int DecideFormatCode(int bits, uint32_t red, uint32_t green, uint32_t blue);
  // Converts count frame pixels into a row of the given code's layout.
  static void ConvertRow(int code, const uint32_t* in, uint8_t* out, int count);

  CDirectDraw();
  ~CDirectDraw();
  CDirectDraw(const CDirectDraw&) = delete;
  CDirectDraw& operator=(const CDirectDraw&) = delete;

  int32_t Init(platform::Window* window, bool windowed, int32_t width, int32_t height, int32_t depth);
  void Release();
  int32_t UpdateBounds();
  int32_t Present(bool full, bool blit);
  int32_t Restore(const CImage* image);
  int32_t RestoreSurfaces();

  // Clips a part of the image placed at (x, y) of the frame and converts it into
  // the back buffer; the clipped part is written back into rect.
  int32_t ConvertRect(const CImage* image, int32_t x, int32_t y, RECT* rect);
  int32_t ConvertImage(const CImage* image, int32_t x, int32_t y, const RECT* rect);

  void SetDisplayList(LayerList* list, CImage* frame);
  // The surface shown on; without one the platform's surface is used.
  void SetSurface(platform::PresenterSurface* surface) { surface_ = surface; }
  // The size of the full-screen mode, as the screen modes report it.
  void SetFullScreenSize(int32_t width, int32_t height);
  // True while a screen transition shows its own steps.
  void SetTransitionQuery(bool (*running)()) { transitionRunning_ = running; }
  void SetBltOnce(bool once) { bltOnce_ = once; }

  bool IsInitialised() const { return initialised_; }
  bool IsWindowed() const { return windowed_; }
  int32_t ColourDepth() const { return depth_; }
  POINT FullScreenOffset() const { return offset_; }
  RECT OutputRect() const { return output_; }
  const CImage& BackBuffer() const { return frameIsBack_ ? *frame_ : back_; }

 private:
  int32_t CreateSurfaces();
  platform::PresenterSurface* Surface() const;
  // Uploads parts of the back buffer (back-buffer coordinates) to the frame
  // positions they show and presents them: 0 or E_FAIL. changedOnly: each
  // upload tells the surface the parts converted since the last one.
  int32_t CopyToScreen(const std::vector<RECT>& backRects, bool changedOnly);
  bool Upload(platform::PresenterSurface& surface, const RECT& backRect, bool changedOnly, bool& uploaded);
  // ConvertRect, noting the part converted for the next copy; where a copy
  // of shown (frame coordinates) is to take it, only the pieces outside that
  // change the back buffer are noted besides the part inside.
  int32_t Convert(const CImage* image, int32_t x, int32_t y, RECT* rect, const RECT* shown);
  // Whether the frame can stand for the back buffer, pixel for pixel.
  bool FrameCanBeBack() const;
  // Gives the back buffer its own pixels again, the frame's as they are.
  void KeepOwnBackBuffer();
  // Keeps the frame's pixels in the column past a side of the bounds that
  // the compose widens a rectangle to, before it draws there.
  void KeepBesideBounds(const DirtyRectList& dirty);
  // Whether the frame's pixels in p are those kept before the compose.
  bool KeptBesideBounds(const RECT& p) const;
  // Adds a part to converted_.
  void NoteConverted(const RECT& frameRect);
  // A copy took what of the parts lies inside copied (frame coordinates).
  void TakeConverted(const RECT& copied);
  static constexpr size_t kMostConverted = 128;
  void ShowMouseCursor(bool show);

  bool initialised_ = false;
  platform::PresenterSurface* surface_ = nullptr;
  bool surfaceOpened_ = false;
  LayerList* list_ = nullptr;
  CImage* frame_ = nullptr;
  platform::Window* window_ = nullptr;
  int32_t width_ = kFrameWidth, height_ = kFrameHeight, depth_ = 32;
  bool windowed_ = true;
  RECT output_;
  POINT offset_;
  uint32_t redMask_ = 0, greenMask_ = 0, blueMask_ = 0;
  int formatCode_ = kCopy32;
  bool bltOnce_ = true;
  bool cursorControl_ = true;
  int32_t fullWidth_ = kFrameWidth, fullHeight_ = kFrameHeight;
  bool (*transitionRunning_)() = nullptr;
  CImage back_;
  bool frameIsBack_ = false;
  // Pixels kept by KeepBesideBounds: each piece and where its rows start in besidePixels_.
  struct KeptPiece {
    RECT piece;
    size_t at;
  };
  std::vector<KeptPiece> beside_;
  std::vector<uint32_t> besidePixels_;
  // The parts of the frame converted and not yet copied, in frame
  // coordinates: what a copy of the bounds must take besides what the surface
  // holds. Past kMostConverted they are kept as their bounds.
  std::vector<RECT> converted_;
  std::vector<RECT> notTaken_;  // scratch of TakeConverted
  // Scratch of one Present: the copies it makes; kept to reuse its storage.
  std::vector<RECT> copies_;
};

extern CDirectDraw* directDraw;
