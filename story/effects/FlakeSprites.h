// The flakes as they lie on an effect's picture, drawn again onto the screen
// straight from their own small pictures, set as the effect layer's drawer.
// The effect's picture is clear but for these flakes, each laid with the
// maximum copy at full weight from a picture already scaled to the flakes'
// opacity; where at most one flake covers a pixel, blending that flake's
// pixel gives what blending the effect's picture gives, and a clear pixel
// blends to nothing. Where two flakes meet inside the part asked for, where
// the layer is drawn other than as a plain blend, or where it shows another
// picture, the drawer declines and the effect's picture is blended as usual.
//
// Holds views only: the effect's picture and the flakes' pictures belong to
// the effect, which keeps them unchanged between Clear and its next Clear.
// Main thread only.
#pragma once
#include <cstdint>
#include <vector>

#include "platform/Win32Types.h"
#include "runtime/display/LayerDrawer.h"

class CImage;

class FlakeSprites : public LayerDrawer {
 public:
  // More flakes than this meeting one part are left to the picture.
  static constexpr int kMostInOnePart = 64;

  explicit FlakeSprites(const CImage* picture = nullptr) : picture_(picture) {}

  void SetPicture(const CImage* picture) { picture_ = picture; }
  // Forgets every flake (the effect's picture has just been cleared).
  void Clear();
  // A flake laid with its top-left corner at (x, y) of the effect's picture.
  void Add(const CImage* flake, int32_t x, int32_t y);
  // Once every flake of a step is added, before the next drawing.
  void Finish();
  int Count() const { return static_cast<int>(sprites_.size()); }

  bool Draw(const Layer& layer, CImage* target, const RECT& source, int32_t x, int32_t y) const override;

 private:
  // Edges as plain numbers: a part's scratch is not zeroed on every call.
  struct Span {
    int32_t left, top, right, bottom;
  };
  struct Sprite {
    Span rect;
    const uint32_t* bits;
    int32_t width;
  };

  const CImage* picture_;
  std::vector<Sprite> sprites_;
  // The tallest flake since Clear: a flake meeting rows from top on starts
  // below top minus this.
  int32_t tallest_ = 0;
};
