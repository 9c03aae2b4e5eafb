// The display list: every registered layer, sorted by ascending priority, and
// the dirty rectangles the presenter composes from them. Layers and the dirty
// list are views: their owners keep them alive while they are registered.
// Compose widens each rectangle to even columns, then draws the rectangles one
// after another, each from the lowest layer up. A rectangle (or else a band
// of one) whose layers are all drawn by the kernels, and whose highest layer
// that replaces its pixels (if any) is a plain copy, goes by stacks where the
// processor has the packed stack kernel: each run of rows and columns under
// the same layers blended through all of them at once, its target pixels
// written once, except runs of rows whose runs of columns are narrow or
// deep, which go layer by layer. Any other goes in bands of rows, layer by layer, the layers
// under the highest one that replaces its pixels outright (a plain copy, or
// an opaque copy across a row without a clear pixel) only around it. Either
// way the bytes are the same (a layer never reads the target; when one is
// the target itself each rectangle is drawn whole, layer by layer and in
// full). Each layer's area, clipped to the target and its picture, and its
// operation are worked out once per call, and every pixel is read from the
// pictures as they are then (nothing about a picture's contents is kept
// between calls). Main thread only.
#pragma once
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/FrameSize.h"
#include "platform/Win32Types.h"
#include "runtime/display/DirtyRectList.h"
#include "runtime/display/Layer.h"
#include "runtime/image/BlendKernels.h"

class CImage;

class LayerList {
 public:
  static constexpr int32_t kFacePriority = 20000;
  static constexpr int32_t kUpperFacePriority = 40001;

  LayerList() = default;
  ~LayerList();
  LayerList(const LayerList&) = delete;
  LayerList& operator=(const LayerList&) = delete;

  bool Add(Layer* layer);
  bool Remove(Layer* layer);
  // Index in the array, or Count() when absent.
  size_t Find(const Layer* layer) const;
  void Invalidate(Layer* layer, const RECT* rect);
  void Move(Layer* layer, const POINT* point, bool force);
  void SetSourceRect(Layer* layer, const RECT* rect);
  void SetImage(Layer* layer, CImage* image);
  void SetPriority(Layer* layer, int32_t priority);

  bool Compose(CImage* target, bool includeSpecial);
  // The columns Compose draws of a rectangle: widened to even ones.
  static RECT WidenedToEvenColumns(const RECT& r) { return RECT{r.left & ~1, r.top, (r.right + 1) & ~1, r.bottom}; }
  void DrawLayers(CImage* target, bool includeSpecial);
  void DrawSpecialLayers(CImage* target, bool upper);
  void ClearLayerImage(Layer* layer);

  // Draws one layer's source part at a screen position, as its flags say.
  static void DrawLayer(const Layer& layer, CImage* target, const RECT& source, int32_t x, int32_t y);

  void SetDirtyRectList(DirtyRectList* list) { dirty_ = list; }
  DirtyRectList* GetDirtyRectList() const { return dirty_; }
  // Code that changes a layer's flags directly sets this itself.
  void SetChanged(bool changed) { changed_ = changed; }
  bool IsChanged() const { return changed_; }
  size_t Count() const { return layers_.size(); }
  Layer* At(size_t i) const { return layers_[i]; }

 private:
  void AddDirty(const RECT& rect);
  static void CopyLayer(const CImage* picture, CImage* target, const RECT& source, int32_t x, int32_t y);
  // Fills meeting_ with the indices in drawn_ of the layers meeting d; false when none does.
  bool FindMeeting(const RECT& d);
  // The index in meeting_ of the highest layer that replaces its pixels
  // outright in a part of d, or 0 when none above the lowest does.
  size_t HighestCover(const RECT& d) const;
  // Whether meeting_ may go by stacks over d, under its highest replacing layer cover.
  bool Stackable(const RECT& d, size_t cover) const;
  // Draws every layer of drawn_ that meets d, clipped to it; true when one did.
  // d lies inside the target unless outside says otherwise; selfDrawn: a
  // layer is drawn from the target.
  bool DrawRect(CImage* target, const RECT& d, bool outside, bool selfDrawn);
  void Sort();
  // Rows of a band: its part of an 800-pixel frame (16 x 3200 bytes) stays
  // in the core's cache while every layer is drawn over it. A narrower
  // rectangle takes as many rows as fit in those bytes: each band walks the
  // layers again, which a card's rectangle would pay four times over.
  static constexpr int32_t kBandRows = 16;
  static constexpr int64_t kBandBytes = int64_t(kBandRows) * kFrameWidth * 4;
  static int32_t BandRows(int32_t width) {
    return width <= 0 ? kBandRows : int32_t(std::max<int64_t>(kBandRows, kBandBytes / (int64_t(width) * 4)));
  }
  static bool IsSpecial(int32_t priority) { return priority == kFacePriority || priority == kUpperFacePriority; }

  // How a layer of one Compose is drawn: straight by a kernel from the part
  // worked out once, or through DrawLayer for each rectangle (copies the
  // image's own copy places differently, and pictures the kernels don't take).
  enum class Operation { None, Copy, AlphaBlend, OpacityBlend, NonTransparent, PerRectangle };
  struct DrawnLayer {
    const Layer* layer;
    RECT area;      // on the screen, unclipped: what a rectangle meets
    RECT clipped;   // the part of it drawn, inside the target and the picture
    const uint32_t* pixels;  // the picture's first pixel
    ptrdiff_t pitch;         // in pixels
    int32_t dx, dy;          // picture column and row minus screen column and row
    Operation operation;
    int alpha;
  };
  void Prepare(DrawnLayer& drawn, const CImage* target) const;
  // Draws drawn's part inside d, which its area meets.
  void DrawPart(const DrawnLayer& drawn, CImage* target, const RECT& d, bool outside) const;
  // The part of a kernel-drawn layer inside d (empty when none is).
  static RECT PartIn(const DrawnLayer& drawn, const RECT& d);
  // Draws the first `below` layers of meeting_ over d except where cover,
  // drawn straight after them, replaces every pixel of a row of its part.
  void DrawAroundCover(CImage* target, const RECT& d, const DrawnLayer& cover, const RECT& part, size_t below) const;
  // Draws the layers of meeting_ over d by stacks: each run of rows and
  // columns that the same layers cover blended through all of them at once,
  // so that the target's pixels there are read and written once, not once
  // for each layer. Every layer must be drawn by a kernel.
  // A run of rows whose runs of columns are too narrow to pay for stacks
  // is drawn layer by layer instead, in bands of rows.
  void DrawStacked(CImage* target, const RECT& d);
  // Whether the runs of columns of one run of rows (between the
  // columnBreaks_) are wide enough on average to go by stacks.
  bool StacksPay() const;
  // The pixels of stackParts_ over band, layer by layer.
  void DrawBandByLayers(CImage* target, const RECT& band) const;
  // The mean width of a run of columns below which stacks cost more than
  // drawing layer by layer.
  static constexpr int32_t kStackRunWidth = 64;
  // The most layers a run of columns may have for its run of rows to go by
  // stacks: deeper ones cost more than drawing layer by layer.
  static constexpr int kStackDeepest = 4;
  // The kernels' name of a kernel-drawn layer's operation.
  static blend_kernels::StackOperation StackOperationOf(Operation operation);

  bool changed_ = false;
  DirtyRectList* dirty_ = nullptr;
  std::vector<Layer*> layers_;
  // Scratch of one Compose: the layers it draws; kept to reuse its storage.
  std::vector<DrawnLayer> drawn_;
  // Scratch of one DrawRect: the indices in drawn_ of the layers meeting its rectangle.
  std::vector<size_t> meeting_;
  // Their areas' left sides, then the tops, rights and bottoms, each padded
  // to a multiple of eight with empty areas.
  std::vector<int32_t> sides_;
  // Scratch of one DrawStacked: the layers' parts in its rectangle, where
  // their runs of rows or columns start and end (and a bit for each place
  // that finds them), and the stacks of one run of rows.
  struct StackPart {
    const DrawnLayer* drawn;
    RECT part;
  };
  std::vector<StackPart> stackParts_;
  std::vector<int32_t> rowBreaks_, columnBreaks_;
  std::vector<uint64_t> placeBits_;
  std::vector<blend_kernels::StackLayer> stack_;
  std::vector<blend_kernels::StackRun> runs_;
  // The target's pixels and width, and the kernels' kind, for one Compose.
  uint32_t* frame_ = nullptr;
  ptrdiff_t frameWidth_ = 0;
  blend_kernels::Kind kind_ = blend_kernels::Kind::Scalar;
};

// The one display list of the program; null until the program objects exist.
extern LayerList* layerList;
