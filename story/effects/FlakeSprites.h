// The flakes an effect shows on its picture, drawn onto the screen straight
// from their own small pictures, set as the effect layer's drawer. The
// effect's picture is clear but for these flakes, each laid with the maximum
// copy at full weight from a picture already scaled to the flakes' opacity
// (FlakeScale); where at most one flake covers a pixel, blending that flake's
// pixel gives what blending the effect's picture gives, and a clear pixel
// blends to nothing. Where two flakes meet inside the part asked for, that
// part of the picture is made apart (a scratch picture of the same size)
// from the flakes meeting it and blended. Where the layer is drawn other
// than as a plain blend, or where it shows another picture, the drawer
// declines and the effect's picture is blended as usual.
//
// The flakes are what the effect keeps; its picture is made from them only
// when something reads it: BringUpToDate clears what was laid the last time
// and lays the flakes kept now, and the drawer does so itself before it
// declines while the layer shows that picture. Nothing else may draw on the
// picture, and every flake must be kept (no more than kMostSprites), or the
// picture made would lack it.
//
// Each kind of flake is kept ready for the blend as 16-bit products (source
// times alpha, and 256 minus alpha, per byte), so that a pixel costs a
// multiply and an add. Owns only its scratch picture (the effect's size,
// made the first time two flakes meet): the effect's picture and the scaled
// pictures belong to the effect, which keeps the scaled ones unchanged
// between Clear and its next Clear. Main thread only.
#pragma once
#include <cstdint>
#include <vector>

#include "platform/Win32Types.h"
#include "runtime/display/LayerDrawer.h"
#include "runtime/image/CImage.h"

class FlakeSprites : public LayerDrawer {
 public:
  // Flakes kept at once; past this the drawer declines until the next Clear.
  static constexpr int kMostSprites = 64;

  explicit FlakeSprites(CImage* picture = nullptr) : picture_(picture) { Clear(); }

  // The effect's picture; forgets every flake. What was laid on the last
  // picture is cleared from this one when it is brought up to date.
  void SetPicture(CImage* picture) {
    picture_ = picture;
    Clear();
  }
  // The scaled picture of one kind of flake, kept as a view; null or one
  // that is not 32-bit makes the kind draw nothing.
  void SetKind(int kind, const CImage* scaled);
  // Forgets every flake; the picture keeps what was laid until it is
  // brought up to date.
  void Clear();
  // A flake of a kind laid with its top-left corner at (x, y) of the picture.
  void Add(int kind, int32_t x, int32_t y);
  int Count() const { return static_cast<int>(sprites_.size()); }
  // The picture made to show exactly the flakes kept: what was laid before
  // is cleared, every flake kept laid with the maximum copy. Does nothing
  // when no flake was kept or forgotten since the last time.
  void BringUpToDate() const;

  bool Draw(const Layer& layer, CImage* target, const RECT& source, int32_t x, int32_t y) const override;

 private:
  // Edges as plain numbers: a part's scratch is not zeroed on every call.
  struct Span {
    int32_t left, top, right, bottom;
  };
  struct Kind {
    const CImage* scaled = nullptr;
    const uint32_t* bits = nullptr;
    int32_t width = 0, height = 0;
    // Per row, per eight pixels: the products in the order the packed
    // blend unpacks the frame's pixels (see FlakeSprites.cpp).
    std::vector<uint16_t> weighted;
    int32_t blocks = 0;
  };
  struct Sprite {
    Span rect;
    int32_t kind;
  };

  CImage* picture_;
  std::vector<Kind> kinds_;
  std::vector<Sprite> sprites_;
  bool overflow_ = false;
  // The parts of the picture laid when it was last brought up to date, and
  // whether the flakes kept have changed since.
  mutable std::vector<RECT> laid_;
  mutable bool stale_ = false;
  // Where the parts that two flakes meet in are made, made on first use.
  mutable CImage scratch_;
  // The picture in bands of kCell rows and of kCell columns, each with one
  // bit for every flake that meets it: a part finds its flakes as those
  // meeting one of its row bands and one of its column bands.
  static constexpr int32_t kCell = 32;
  int32_t columns_ = 0, rows_ = 0;
  std::vector<uint64_t> rowBands_, columnBands_;
};
