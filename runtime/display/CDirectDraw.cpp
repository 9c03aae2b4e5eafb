#include "runtime/display/CDirectDraw.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/DebugOutput.h"
#include "platform/Platform.h"
#include "runtime/display/LayerList.h"
#include "runtime/stores/Parameters.h"

CDirectDraw* directDraw = nullptr;

namespace {

// The pieces of p outside c, at most four: above and below it across p's
// width, then beside it; p itself when the two don't meet.
size_t PiecesOutside(const RECT& p, const RECT& c, RECT pieces[4]) {
  if (p.left >= c.right || p.right <= c.left || p.top >= c.bottom || p.bottom <= c.top) {
    pieces[0] = p;
    return 1;
  }
  size_t n = 0;
  const int32_t top = std::max(p.top, c.top), bottom = std::min(p.bottom, c.bottom);
  if (p.top < c.top) pieces[n++] = RECT{p.left, p.top, p.right, c.top};
  if (p.bottom > c.bottom) pieces[n++] = RECT{p.left, c.bottom, p.right, p.bottom};
  if (p.left < c.left) pieces[n++] = RECT{p.left, top, c.left, bottom};
  if (p.right > c.right) pieces[n++] = RECT{c.right, top, p.right, bottom};
  return n;
}

}  // namespace

int CDirectDraw::DecideFormatCode(int bits, uint32_t red, uint32_t green, uint32_t blue) {
  if (bits == 32) return kCopy32;
  if (bits == 24) return kPack24;
  if (bits == 16) {
    if (red == 0x7C00 && green == 0x03E0 && blue == 0x001F) return kRgb555;
    if (red == 0xF800 && green == 0x07E0 && blue == 0x001F) return kRgb565;
    return kOther16;
  }
  return kUnsupported;
}

void CDirectDraw::ConvertRow(int code, const uint32_t* in, uint8_t* out, int count) {
  switch (code) {
    case kCopy32:
      std::memcpy(out, in, size_t(count) * 4);
      break;
    case kPack24:
      for (int i = 0; i < count; ++i) {
        out[i * 3] = uint8_t(in[i]);
        out[i * 3 + 1] = uint8_t(in[i] >> 8);
        out[i * 3 + 2] = uint8_t(in[i] >> 16);
      }
      break;
    case kRgb555:
    case kRgb565:
      // Two pixels per 32-bit store; a single trailing pixel is not written.
      for (int i = 0; i + 1 < count; i += 2) {
        uint16_t px[2];
        for (int k = 0; k < 2; ++k) {
          const uint32_t p = in[i + k];
          const uint32_t r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
          px[k] = code == kRgb555 ? uint16_t((r >> 3) << 10 | (g >> 3) << 5 | (b >> 3))
                                  : uint16_t((r >> 3) << 11 | (g >> 2) << 5 | (b >> 3));
        }
        std::memcpy(out + i * 2, px, 4);
      }
      break;
    default:
      break;
  }
}

CDirectDraw::CDirectDraw() { DebugPrintf("CDirectDraw::CDirectDraw() is called.\n"); }

CDirectDraw::~CDirectDraw() {
  DebugPrintf("CDirectDraw::~CDirectDraw() is called.\n");
  Release();
  DebugPrintf("CDirectDraw::~CDirectDraw() out.\n");
}

platform::PresenterSurface* CDirectDraw::Surface() const {
  if (surface_) return surface_;
  platform::Platform* p = platform::Current();
  return p ? p->surface.get() : nullptr;
}

void CDirectDraw::SetFullScreenSize(int32_t width, int32_t height) {
  // Smaller modes cannot hold the frame.
  fullWidth_ = std::max(width, kFrameWidth);
  fullHeight_ = std::max(height, kFrameHeight);
}

int32_t CDirectDraw::Init(platform::Window* window, bool windowed, int32_t width, int32_t height, int32_t depth) {
  if (initialised_ && window == window_ && windowed == windowed_ && width == width_ && height == height_ &&
      depth == depth_)
    return 0;
  Release();
  cursorControl_ = parameters == nullptr || parameters->GetCursorControl();
  bltOnce_ = parameters == nullptr || parameters->GetBltOnce();
  window_ = window;
  windowed_ = windowed;
  width_ = width;
  height_ = height;
  depth_ = depth;
  const int32_t r = CreateSurfaces();
  if (r < 0) return r;
  // The platform's surface takes 32-bit blue, green, red, alpha pixels.
  depth_ = 32;
  redMask_ = 0x00FF0000u;
  greenMask_ = 0x0000FF00u;
  blueMask_ = 0x000000FFu;
  formatCode_ = DecideFormatCode(depth_, redMask_, greenMask_, blueMask_);
  offset_ = POINT{};
  initialised_ = true;
  return 0;
}

int32_t CDirectDraw::CreateSurfaces() {
  platform::PresenterSurface* surface = Surface();
  if (!surface) return kNoPointer;
  if (!surface->IsOpen() && !surface->Open(kFrameWidth, kFrameHeight)) return kFail;
  surfaceOpened_ = true;
  const int32_t w = windowed_ ? width_ : fullWidth_, h = windowed_ ? height_ : fullHeight_;
  if (!back_.Create(w, h, 32)) return kFail;
  // Re-created buffers keep old bytes; the border of a larger mode must be black.
  back_.Clear();
  frameIsBack_ = false;
  converted_.clear();
  return 0;
}

void CDirectDraw::SetDisplayList(LayerList* list, CImage* frame) {
  if (frame != frame_) KeepOwnBackBuffer();
  list_ = list;
  frame_ = frame;
}

bool CDirectDraw::FrameCanBeBack() const {
  return formatCode_ == kCopy32 && frame_ && frame_->IsValid() && frame_->BitsPerPixel() == 32 &&
         back_.IsValid() && frame_->Width() == back_.Width() && frame_->Height() == back_.Height();
}

void CDirectDraw::KeepOwnBackBuffer() {
  if (!frameIsBack_) return;
  frameIsBack_ = false;
  if (!frame_ || !frame_->IsValid()) return;
  const int32_t rows = std::min(frame_->Height(), back_.Height());
  const size_t bytes = size_t(std::min(frame_->Width(), back_.Width())) * 4;
  for (int32_t y = 0; y < rows; ++y) std::memcpy(back_.GetPixelAddress(0, y), frame_->GetPixelAddress(0, y), bytes);
}

void CDirectDraw::KeepBesideBounds(const DirtyRectList& dirty) {
  beside_.clear();
  besidePixels_.clear();
  const RECT& b = dirty.Bounds();
  const int32_t w = frame_->Width(), h = frame_->Height();
  const auto keep = [&](int32_t column, const RECT& r) {
    const int32_t top = std::max(r.top, 0), bottom = std::min(r.bottom, h);
    if (column < 0 || column >= w || top >= bottom) return;
    beside_.push_back(KeptPiece{RECT{column, top, column + 1, bottom}, besidePixels_.size()});
    const auto* from = reinterpret_cast<const uint32_t*>(frame_->GetPixelAddress(column, top));
    for (int32_t y = top; y < bottom; ++y, from += w) besidePixels_.push_back(*from);
  };
  for (int i = 0; i < dirty.Count(); ++i) {
    if (!dirty.IsValid(i)) continue;
    const RECT& r = dirty.Rect(i);
    const RECT drawn = LayerList::WidenedToEvenColumns(r);
    if (r.left == b.left && drawn.left < b.left) keep(drawn.left, r);
    if (r.right == b.right && drawn.right > b.right) keep(b.right, r);
  }
}

bool CDirectDraw::KeptBesideBounds(const RECT& p) const {
  for (const KeptPiece& k : beside_) {
    const RECT& c = k.piece;
    if (p.left < c.left || p.right > c.right || p.top < c.top || p.bottom > c.bottom) continue;
    // A piece is one column wide.
    const auto* now = reinterpret_cast<const uint32_t*>(frame_->GetPixelAddress(p.left, p.top));
    const uint32_t* kept = besidePixels_.data() + k.at + (p.top - c.top);
    for (int32_t y = p.top; y < p.bottom; ++y, now += frame_->Width(), ++kept)
      if (*now != *kept) return false;
    return true;
  }
  // Not kept: taken as changed, so that a later copy shows it.
  return false;
}

void CDirectDraw::Release() {
  if (!initialised_) return;
  back_.Release();
  frameIsBack_ = false;
  if (surfaceOpened_) {
    if (platform::PresenterSurface* surface = Surface()) surface->Close();
    surfaceOpened_ = false;
  }
  initialised_ = false;
}

int32_t CDirectDraw::UpdateBounds() {
  DebugPrintf("CDirectDraw::UpdateBounds() is called. ");
  if (windowed_) {
    if (!window_) {
      DebugPrintf("error. hWnd=%d\n", 0);
      return kFail;
    }
    output_ = window_->GetWindowRect();
    offset_ = POINT{};
  } else {
    // The mode in effect, which the back buffer has the size of; the desktop's
    // own size may be another until the switch is done.
    const int sw = back_.IsValid() ? back_.Width() : fullWidth_, sh = back_.IsValid() ? back_.Height() : fullHeight_;
    output_ = RECT{0, 0, sw, sh};
    offset_ = POINT{std::max(0, (sw - kFrameWidth) / 2), std::max(0, (sh - kFrameHeight) / 2)};
  }
  DebugPrintf("\n\trcWindow=(%d,%d,%d,%d)", output_.left, output_.top, output_.right, output_.bottom);
  DebugPrintf("\n\tFullscreenOffset=(%d,%d)\n", offset_.x, offset_.y);
  return 0;
}

int32_t CDirectDraw::ConvertRect(const CImage* image, int32_t x, int32_t y, RECT* rect) {
  return Convert(image, x, y, rect, nullptr);
}

int32_t CDirectDraw::Convert(const CImage* image, int32_t x, int32_t y, RECT* rect, const RECT* shown) {
  if (!image || !image->IsValid() || image->BitsPerPixel() != 32 || !initialised_) return kFail;
  const int32_t w = image->Width(), h = image->Height();
  RECT r = rect ? *rect : RECT{0, 0, w, h};
  POINT at{x, y};
  // The image is both the source and the frame it is placed in.
  if (!CImage::ClipPlacement(r, at, w, h, w, h)) return kFail;
  x = at.x;
  y = at.y;
  if (rect) *rect = r;
  // Columns and rows are both kept inside the back buffer.
  const int32_t dx = x + offset_.x, dy = y + offset_.y;
  const int32_t cols = std::min(r.right - r.left, back_.Width() - dx);
  const int32_t rows = std::min({r.bottom - r.top, back_.Height() - dy, h - r.top});
  if (cols <= 0 || rows <= 0) return 0;
  const auto* in = reinterpret_cast<const uint32_t*>(image->GetPixelAddress(r.left, r.top));
  const RECT written{x, y, x + cols, y + rows};
  // The frame converted whole becomes the back buffer; once it is, a
  // conversion of it has nothing to write, and one of anything else needs the
  // back buffer's own pixels.
  if (image == frame_ && !frameIsBack_ && FrameCanBeBack() && written.left == 0 && written.top == 0 &&
      written.right == w && written.bottom == h)
    frameIsBack_ = true;
  else if (image != frame_)
    KeepOwnBackBuffer();
  const bool writes = !frameIsBack_;
  // The pieces outside the copy that shows the rest (columns a rectangle was
  // widened by) wait for a later copy only where they change the back buffer.
  RECT outside[4];
  size_t pieces = 1;
  outside[0] = written;
  if (shown) {
    const RECT& b = *shown;
    pieces = PiecesOutside(written, b, outside);
    const RECT inside{std::max(written.left, b.left), std::max(written.top, b.top), std::min(written.right, b.right),
                      std::min(written.bottom, b.bottom)};
    if (inside.left < inside.right && inside.top < inside.bottom) NoteConverted(inside);
    // Mostly a column wide: compared pixel by pixel, not by a call a row.
    const auto holds = [&](const RECT& p) {
      if (!writes) return KeptBesideBounds(p);
      if (formatCode_ != kCopy32) return false;
      const uint32_t* from = in + (p.top - y) * w + (p.left - x);
      const uint8_t* to = back_.GetPixelAddress(p.left + offset_.x, p.top + offset_.y);
      for (int32_t row = p.top; row < p.bottom; ++row, from += w, to += back_.Pitch())
        for (int32_t i = 0; i < p.right - p.left; ++i)
          if (from[i] != reinterpret_cast<const uint32_t*>(to)[i]) return false;
      return true;
    };
    pieces = size_t(std::remove_if(outside, outside + pieces, holds) - outside);
  }
  if (writes) {
    uint8_t* out = back_.GetPixelAddress(dx, dy);
    for (int32_t i = 0; i < rows; ++i, in += w, out += back_.Pitch()) ConvertRow(formatCode_, in, out, cols);
  }
  for (size_t i = 0; i < pieces; ++i) NoteConverted(outside[i]);
  return 0;
}

void CDirectDraw::NoteConverted(const RECT& frameRect) {
  if (converted_.size() < kMostConverted) {
    converted_.push_back(frameRect);
    return;
  }
  RECT bounds = frameRect;
  for (const RECT& r : converted_)
    bounds = RECT{std::min(bounds.left, r.left), std::min(bounds.top, r.top), std::max(bounds.right, r.right),
                  std::max(bounds.bottom, r.bottom)};
  converted_.assign(1, bounds);
}

void CDirectDraw::TakeConverted(const RECT& c) {
  // What lies outside the copy waits for a later one.
  notTaken_.clear();
  for (const RECT& p : converted_) {
    RECT pieces[4];
    notTaken_.insert(notTaken_.end(), pieces, pieces + PiecesOutside(p, c, pieces));
  }
  converted_.clear();
  for (const RECT& p : notTaken_) NoteConverted(p);
}

int32_t CDirectDraw::ConvertImage(const CImage* image, int32_t x, int32_t y, const RECT* rect) {
  RECT r = rect ? *rect : RECT{0, 0, image ? image->Width() : 0, image ? image->Height() : 0};
  return ConvertRect(image, x, y, &r);
}

bool CDirectDraw::Upload(platform::PresenterSurface& surface, const RECT& backRect, bool changedOnly,
                         bool& uploaded) {
  // The surface holds the frame; the back buffer holds it at the offset.
  const RECT b{std::max(backRect.left, offset_.x), std::max(backRect.top, offset_.y),
               std::min({backRect.right, offset_.x + kFrameWidth, back_.Width()}),
               std::min({backRect.bottom, offset_.y + kFrameHeight, back_.Height()})};
  if (b.left >= b.right || b.top >= b.bottom) return true;
  const RECT frameRect{b.left - offset_.x, b.top - offset_.y, b.right - offset_.x, b.bottom - offset_.y};
  uploaded = true;
  const CImage& back = BackBuffer();
  const uint8_t* frameOrigin = back.GetPixelAddress(offset_.x, offset_.y);
  if (changedOnly)
    return surface.UploadChanged(frameOrigin, back.Pitch(), frameRect, converted_.data(), converted_.size());
  return surface.Upload(frameOrigin, back.Pitch(), frameRect);
}

int32_t CDirectDraw::CopyToScreen(const std::vector<RECT>& backRects, bool changedOnly) {
  platform::PresenterSurface* surface = Surface();
  if (!surface || !back_.IsValid()) return kFail;
  // The pointer is kept off the picture while it changes, hidden once and shown once.
  if (cursorControl_) ShowMouseCursor(false);
  bool uploaded = false;
  bool done = !surface->IsLost();
  for (const RECT& r : backRects) {
    if (!done) break;
    done = Upload(*surface, r, changedOnly, uploaded);
  }
  if (done && uploaded) done = surface->Present();
  if (!done && surface->IsLost()) {
    // The device dropped the picture: the surface comes back empty, so all of it is shown again.
    DebugPrintf("CDirectDraw : the screen's surface was lost; it is set up again.\n");
    bool whole = false;
    done = surface->Open(kFrameWidth, kFrameHeight) &&
           Upload(*surface, RECT{0, 0, back_.Width(), back_.Height()}, false, whole) && surface->Present();
  }
  if (cursorControl_) ShowMouseCursor(true);
  return done ? 0 : kFail;
}

void CDirectDraw::ShowMouseCursor(bool show) {
  if (window_ != nullptr) window_->ShowCursor(show);
}

int32_t CDirectDraw::Present(bool full, bool blit) {
  if (transitionRunning_ && transitionRunning_()) return 0;
  DirtyRectList* dirty = list_ ? list_->GetDirtyRectList() : nullptr;
  if (!dirty) return 0;
  if (full) dirty->MarkFull();
  if (dirty->IsFull() || dirty->Count() > 0 || list_->IsChanged()) {
    // The back buffer's old pixels beside the bounds are the frame's, about to be drawn over.
    if (frameIsBack_ && bltOnce_ && !dirty->IsFull()) KeepBesideBounds(*dirty);
    const bool drew = list_->Compose(frame_, true);
    if (dirty->IsFull()) {
      ConvertImage(frame_, 0, 0, nullptr);
    } else if (drew) {
      // The copy that shows them: the bounds, or each rectangle as it is.
      const RECT* shown = bltOnce_ ? &dirty->Bounds() : nullptr;
      for (int i = 0; i < dirty->Count(); ++i) {
        if (!dirty->IsValid(i)) continue;
        RECT r = dirty->Rect(i);
        Convert(frame_, r.left, r.top, &r, shown);
      }
    }
  }
  if (!blit) return 0;
  copies_.clear();
  // The one copy of the bounds, or the whole, takes every part converted
  // since the last; per-rectangle copies leave parts outside them noted.
  bool takesConverted = true;
  if (dirty->IsFull()) {
    copies_.push_back(RECT{0, 0, back_.Width(), back_.Height()});
  } else if (dirty->Count() > 0) {
    if (bltOnce_) {
      const RECT& b = dirty->Bounds();
      if (b.left <= b.right && b.top <= b.bottom)
        copies_.push_back(RECT{b.left + offset_.x, b.top + offset_.y, b.right + offset_.x, b.bottom + offset_.y});
    } else {
      takesConverted = false;
      for (int i = 0; i < dirty->Count(); ++i) {
        if (!dirty->IsValid(i)) continue;
        const RECT& d = dirty->Rect(i);
        const RECT r{std::max(d.left, 0), std::max(d.top, 0), std::min(d.right, kFrameWidth),
                     std::min(d.bottom, kFrameHeight)};
        if (r.left >= r.right || r.top >= r.bottom) continue;
        copies_.push_back(RECT{r.left + offset_.x, r.top + offset_.y, r.right + offset_.x, r.bottom + offset_.y});
      }
    }
  }
  int32_t result = 0;
  if (!copies_.empty()) {
    result = CopyToScreen(copies_, takesConverted && !dirty->IsFull());
    if (takesConverted) {
      const RECT& c = copies_.front();
      TakeConverted(RECT{c.left - offset_.x, c.top - offset_.y, c.right - offset_.x, c.bottom - offset_.y});
    }
  }
  dirty->Reset();
  list_->SetChanged(false);
  return result;
}

int32_t CDirectDraw::Restore(const CImage* image) {
  ConvertImage(image ? image : frame_, 0, 0, nullptr);
  copies_.assign(1, RECT{0, 0, back_.Width(), back_.Height()});
  const int32_t result = CopyToScreen(copies_, false);
  converted_.clear();  // the whole was copied
  return result;
}

int32_t CDirectDraw::RestoreSurfaces() {
  platform::PresenterSurface* surface = Surface();
  if (!initialised_ || !surface) return kNoPointer;
  if (surface->IsLost() && !surface->Open(kFrameWidth, kFrameHeight)) return kFail;
  return 0;
}
