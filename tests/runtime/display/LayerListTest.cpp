#include "runtime/display/LayerList.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

#include "runtime/image/CImage.h"

namespace {

POINT* At(int x, int y) {
  static POINT p;
  p = POINT{x, y};
  return &p;
}

bool Same(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

void Randomise(CImage& img, std::mt19937& rng, bool opaque) {
  uint32_t* p = reinterpret_cast<uint32_t*>(img.Bits());
  for (size_t i = 0, n = size_t(img.Width()) * img.Height(); i < n; ++i) {
    uint32_t v = rng();
    if (opaque) v |= 0xFF000000u;
    // Plenty of fully clear and fully opaque pixels, as real pictures have.
    else if (i % 5 == 0) v &= 0x00FFFFFFu;
    else if (i % 5 == 1) v |= 0xFF000000u;
    p[i] = v;
  }
}

// The display list set up as the program has it, torn down after each test.
class DisplayList : public ::testing::Test {
 protected:
  void SetUp() override {
    list = std::make_unique<LayerList>();
    list->SetDirtyRectList(&dirty);
    layerList = list.get();
  }
  void TearDown() override {
    layers.clear();
    layerList = nullptr;
    list.reset();
  }
  Layer* NewLayer(CImage* image, int priority, bool blend) {
    layers.push_back(std::make_unique<Layer>(image));
    Layer* l = layers.back().get();
    l->priority = priority;
    l->blend = blend;
    list->Add(l);
    return l;
  }
  std::vector<RECT> Valid() const {
    std::vector<RECT> out;
    for (int i = 0; i < dirty.Count(); ++i)
      if (dirty.IsValid(i)) out.push_back(dirty.Rect(i));
    return out;
  }

  DirtyRectList dirty;
  std::unique_ptr<LayerList> list;
  std::vector<std::unique_ptr<Layer>> layers;
};

TEST_F(DisplayList, AddTwiceRefusedAndListStaysSorted) {
  CImage img(10, 10, 32);
  Layer* a = NewLayer(&img, 500, false);
  Layer* b = NewLayer(&img, 100, false);
  EXPECT_FALSE(list->Add(a));
  EXPECT_FALSE(list->Add(nullptr));
  ASSERT_EQ(list->Count(), 2u);
  EXPECT_EQ(list->At(0), b);
  list->SetPriority(b, 900);
  EXPECT_EQ(list->At(1), b);
  EXPECT_EQ(list->Find(nullptr), 2u);
}

TEST_F(DisplayList, RemoveMarksAreaAndDestructorLeavesList) {
  CImage img(10, 10, 32);
  Layer* a = NewLayer(&img, 10, false);
  list->Move(a, At(30, 40), false);
  dirty.Reset();
  EXPECT_TRUE(list->Remove(a));
  EXPECT_FALSE(list->Remove(a));
  ASSERT_EQ(Valid().size(), 1u);
  EXPECT_TRUE(Same(Valid()[0], RECT{30, 40, 40, 50}));
  {
    Layer scoped(&img);
    list->Add(&scoped);
    EXPECT_EQ(list->Count(), 1u);
  }
  EXPECT_EQ(list->Count(), 0u);
}

TEST_F(DisplayList, MoveWithForceSkipsUnchangedPosition) {
  CImage img(10, 10, 32);
  Layer* a = NewLayer(&img, 10, false);
  dirty.Reset();
  list->Move(a, nullptr, true);
  EXPECT_EQ(dirty.Count(), 0);
  list->Move(a, nullptr, false);
  EXPECT_EQ(Valid().size(), 1u);
  list->Move(a, At(100, 0), true);
  EXPECT_EQ(Valid().size(), 2u);
  EXPECT_EQ(a->position.x, 100);
}

TEST_F(DisplayList, SetImageSetsShownAndBlendButNotNewArea) {
  CImage small(4, 4, 32), big(20, 10, 32);
  Layer* a = NewLayer(&small, 10, false);
  a->shown = false;
  dirty.Reset();
  list->SetChanged(false);
  list->SetImage(a, &big);
  EXPECT_TRUE(a->shown);
  EXPECT_TRUE(a->blend);
  EXPECT_TRUE(list->IsChanged());
  EXPECT_TRUE(Same(a->sourceRect, RECT{0, 0, 20, 10}));
  ASSERT_EQ(Valid().size(), 1u);
  EXPECT_TRUE(Same(Valid()[0], RECT{0, 0, 4, 4}));  // the old area only
  dirty.Reset();
  RECT same{0, 0, 20, 10};
  list->SetSourceRect(a, &same);
  EXPECT_EQ(dirty.Count(), 0);
  RECT part{0, 0, 5, 5};
  list->SetSourceRect(a, &part);
  EXPECT_EQ(Valid().size(), 1u);  // the new area lies inside the old
}

TEST_F(DisplayList, InvalidateWithoutLayerTakesScreenCoordinatesOrWholeScreen) {
  CImage img(10, 10, 32);
  Layer* a = NewLayer(&img, 10, false);
  list->Move(a, At(100, 100), false);
  dirty.Reset();
  RECT local{1, 2, 3, 4};
  list->Invalidate(a, &local);
  EXPECT_TRUE(Same(Valid()[0], RECT{101, 102, 103, 104}));
  list->Invalidate(nullptr, &local);
  EXPECT_TRUE(Same(Valid()[1], local));
  list->Invalidate(nullptr, nullptr);
  EXPECT_TRUE(dirty.IsFull());
  Layer outsider(&img);
  dirty.Reset();
  list->Invalidate(&outsider, nullptr);
  EXPECT_EQ(dirty.Count(), 0);
}

TEST_F(DisplayList, ComposeAlignsColumnsAndHonoursShownAndSpecialPriorities) {
  CImage frame(800, 600, 32);
  CImage red(800, 600, 32), face(800, 600, 32);
  red.ClearToColor(RGB(255, 0, 0));
  face.ClearToColor(RGB(0, 0, 255));
  NewLayer(&red, 10000, false);
  Layer* special = NewLayer(&face, LayerList::kFacePriority, false);
  Layer* hidden = NewLayer(&face, 30000, false);
  hidden->shown = false;
  dirty.Reset();
  RECT r{3, 0, 7, 10};
  dirty.Add(&r);
  EXPECT_TRUE(list->Compose(&frame, false));
  EXPECT_TRUE(Same(dirty.Rect(0), RECT{2, 0, 8, 10}));
  EXPECT_EQ(frame.GetPixel(2, 0) & 0xFFFFFF, RGB(255, 0, 0));
  EXPECT_EQ(frame.GetPixel(7, 9) & 0xFFFFFF, RGB(255, 0, 0));
  EXPECT_EQ(frame.GetPixel(8, 0), 0u);
  EXPECT_EQ(frame.GetPixel(1, 0), 0u);
  EXPECT_TRUE(list->Compose(&frame, true));
  EXPECT_EQ(frame.GetPixel(2, 0) & 0xFFFFFF, RGB(0, 0, 255));
  special->visible = false;
  hidden->visible = true;  // still not shown
  EXPECT_TRUE(list->Compose(&frame, true));
  EXPECT_EQ(frame.GetPixel(2, 0) & 0xFFFFFF, RGB(255, 0, 0));
  // DrawSpecialLayers draws only the face priority asked for.
  special->visible = true;
  CImage page(800, 600, 32);
  list->DrawSpecialLayers(&page, false);
  EXPECT_EQ(page.GetPixel(0, 0) & 0xFFFFFF, RGB(0, 0, 255));
  CImage page2(800, 600, 32);
  list->DrawSpecialLayers(&page2, true);
  EXPECT_EQ(page2.GetPixel(0, 0), 0u);
}

TEST_F(DisplayList, OpaqueCopyAndLayerAlphaChooseTheOperation) {
  CImage frame(800, 600, 32), src(2, 1, 32);
  const uint32_t px[2] = {0x80204060u, 0x00FFFFFFu};
  std::memcpy(src.Bits(), px, 8);
  Layer* l = NewLayer(&src, 10, true);
  l->opaqueCopy = true;
  list->DrawLayers(&frame, true);
  EXPECT_EQ(frame.GetPixelRaw(0, 0), 0x80204060u);
  EXPECT_EQ(frame.GetPixelRaw(1, 0), 0u);
  frame.Clear();
  l->opaqueCopy = false;
  l->alpha = 0;
  list->DrawLayers(&frame, true);
  EXPECT_EQ(frame.GetPixelRaw(0, 0), 0u);
  list->ClearLayerImage(l);
  EXPECT_EQ(src.GetPixelRaw(0, 0), 0u);
}

TEST(DisplayListLifetime, LayerOutlivingTheListDoesNotReachIt) {
  CImage img(4, 4, 32);
  auto layer = std::make_unique<Layer>(&img);
  {
    LayerList list;
    layerList = &list;
    list.Add(layer.get());
  }
  EXPECT_EQ(layerList, nullptr);
  layer.reset();  // must not touch the destroyed list
}

// d + floor((s - d) * a / 256) in every byte, a the source's alpha.
uint32_t Blended(uint32_t d, uint32_t s) {
  const int a = int(s >> 24);
  uint32_t out = 0;
  for (int shift = 0; shift < 32; shift += 8) {
    const int sv = int(s >> shift & 0xFF), dv = int(d >> shift & 0xFF);
    out |= uint32_t(dv + int(std::floor((sv - dv) * a / 256.0))) << shift;
  }
  return out;
}

// A full-screen layer that is clear almost everywhere, as the card table's
// is: whatever is drawn into it later shows once its place is composed,
// through a rectangle of its own or the whole screen, at any column of a row.
TEST_F(DisplayList, PixelsDrawnIntoAClearScreenLayerShowWhenTheirPlaceIsComposed) {
  CImage background(800, 600, 32), overlay(800, 600, 32), frame(800, 600, 32);
  constexpr uint32_t kGround = 0xFF102030u, kInk = 0x80F0A050u;
  background.FillRect(nullptr, RGB(0x10, 0x20, 0x30), 0xFF);
  NewLayer(&background, 0, false);
  Layer* top = NewLayer(&overlay, 10, true);
  dirty.MarkFull();
  list->Compose(&frame, true);
  dirty.Reset();
  ASSERT_EQ(frame.GetPixelRaw(400, 300), kGround);
  struct Case {
    RECT drawn;
    bool wholeScreen;  // composed as one full-screen rectangle, else through its own
  };
  const Case cases[] = {
      {{13, 5, 14, 6}, false},      // one pixel, inside an 8-pixel step
      {{793, 40, 800, 41}, false},  // the last seven pixels of a row
      {{0, 599, 1, 600}, false},    // the last row's first pixel
      {{301, 19, 304, 22}, false},  // an odd width, widened to even columns
      {{500, 19, 509, 22}, true},   // nine columns of three rows in the whole screen
      {{7, 300, 8, 301}, true},
      {{500, 14, 509, 18}, true},    // across the edge of two bands of rows
      {{100, 30, 103, 35}, false},   // the same through a rectangle of its own
      {{0, 0, 800, 600}, true},      // every row of every band
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.drawn.left << "," << c.drawn.top);
    overlay.FillRect(&c.drawn, RGB(0xF0, 0xA0, 0x50), 0x80);
    if (c.wholeScreen)
      dirty.MarkFull();
    else
      list->Invalidate(top, &c.drawn);
    list->Compose(&frame, true);
    dirty.Reset();
    for (int y = c.drawn.top - 1; y <= c.drawn.bottom; ++y)
      for (int x = c.drawn.left - 1; x <= c.drawn.right; ++x) {
        if (x < 0 || y < 0 || x >= 800 || y >= 600) continue;
        const bool inside = x >= c.drawn.left && x < c.drawn.right && y >= c.drawn.top && y < c.drawn.bottom;
        ASSERT_EQ(frame.GetPixelRaw(x, y), inside ? Blended(kGround, kInk) : kGround) << x << "," << y;
      }
    overlay.Clear();
    list->Invalidate(top, &c.drawn);
    list->Compose(&frame, true);
    dirty.Reset();
    ASSERT_EQ(frame.GetPixelRaw(c.drawn.left, c.drawn.top), kGround);
  }
}

// A layer's part is drawn as the picture's own copy and blends draw it: the
// same placement and clipping (off any edge, source parts beyond the picture)
// and the same pixels, for every operation a layer's flags choose.
TEST_F(DisplayList, DrawLayerEqualsThePicturesOwnOperationWhereverItLands) {
  std::mt19937 rng(21);
  CImage picture(37, 23, 32), base(800, 600, 32);
  Randomise(picture, rng, false);
  Randomise(base, rng, true);
  Layer* l = NewLayer(&picture, 10, true);
  const RECT sources[] = {{0, 0, 37, 23}, {3, 2, 20, 23}, {-4, -3, 30, 20}, {10, 5, 60, 40}, {5, 5, 5, 9}};
  const POINT places[] = {{100, 100}, {-9, 40}, {780, 590}, {-40, -30}, {799, 599}, {800, 0}, {0, 600}, {-3, 577}};
  struct Op {
    bool blend, opaqueCopy;
    int alpha;
  };
  const Op ops[] = {{false, false, 256}, {true, true, 256}, {true, false, 256}, {true, false, 255},
                    {true, false, 254}, {true, false, 128}, {true, false, 1},   {true, false, 0}};
  for (const Op& op : ops)
    for (const RECT& source : sources)
      for (const POINT& at : places) {
        SCOPED_TRACE(testing::Message() << op.blend << op.opaqueCopy << " alpha " << op.alpha << " source "
                                        << source.left << "," << source.top << " at " << at.x << "," << at.y);
        l->blend = op.blend;
        l->opaqueCopy = op.opaqueCopy;
        l->alpha = op.alpha;
        CImage mine, want;
        mine.Copy(&base);
        want.Copy(&base);
        LayerList::DrawLayer(*l, &mine, source, at.x, at.y);
        if (!op.blend)
          want.Blt(&picture, &source, at.x, at.y);
        else if (op.opaqueCopy)
          want.BltNonTransparent(&picture, &source, &at);
        else
          want.AlphaBltOpacity(&picture, &source, &at, op.alpha);
        ASSERT_EQ(std::memcmp(mine.Bits(), want.Bits(), mine.Size()), 0);
      }
}

// Reference: every layer drawn over the whole screen, clipped the way the list clips.
void NaiveCompose(const LayerList& list, CImage& target) {
  for (size_t i = 0; i < list.Count(); ++i) {
    const Layer& layer = *list.At(i);
    if (!layer.IsDrawn()) continue;
    RECT l = layer.Area(), src = layer.sourceRect;
    if (l.left >= l.right || l.top >= l.bottom) continue;
    int32_t x = l.left, y = l.top;
    if (l.left < 0) src.left -= l.left, x = 0;
    if (l.top < 0) src.top -= l.top, y = 0;
    if (l.right > 800) src.right -= l.right - 800;
    if (l.bottom > 600) src.bottom -= l.bottom - 600;
    if (src.left < src.right && src.top < src.bottom) LayerList::DrawLayer(layer, &target, src, x, y);
  }
}

TEST_F(DisplayList, DirtyComposeEqualsFullComposeOverRandomScenes) {
  std::mt19937 rng(77);
  std::vector<std::unique_ptr<CImage>> pictures;
  CImage background(800, 600, 32);
  Randomise(background, rng, true);
  NewLayer(&background, 0, false);
  for (int i = 0; i < 8; ++i) {
    pictures.push_back(std::make_unique<CImage>(20 + int(rng() % 300), 20 + int(rng() % 300), 32));
    Randomise(*pictures.back(), rng, i % 4 == 0);
    Layer* l = NewLayer(pictures.back().get(), 100 + int(rng() % 5) * 10, i % 4 != 0);
    l->opaqueCopy = i % 3 == 1;
    l->alpha = (i % 2) ? 256 : int(rng() % 256);
    list->Move(l, At(int(rng() % 900) - 100, int(rng() % 700) - 100), false);
  }
  CImage frame(800, 600, 32), reference(800, 600, 32);
  dirty.MarkFull();
  list->Compose(&frame, true);
  dirty.Reset();
  for (int step = 0; step < 200; ++step) {
    const int changes = 1 + int(rng() % 6);
    for (int c = 0; c < changes; ++c) {
      Layer* l = list->At(1 + rng() % (list->Count() - 1));
      switch (rng() % 6) {
        case 5:
          // Leaving and coming back marks the area both times.
          list->Remove(l);
          list->Add(l);
          break;
        case 0:
          list->Move(l, At(l->position.x + int(rng() % 41) - 20, l->position.y + int(rng() % 41) - 20), true);
          break;
        case 1:
          l->visible = !l->visible;
          list->Invalidate(l, nullptr);
          break;
        case 2: {
          CImage* p = l->Picture();
          RECT r{int(rng() % p->Width()), int(rng() % p->Height()), 0, 0};
          r.right = r.left + 1 + int(rng() % (p->Width() - r.left));
          r.bottom = r.top + 1 + int(rng() % (p->Height() - r.top));
          list->SetSourceRect(l, &r);
          break;
        }
        case 3: {
          // Pixels of a picture change inside a small rectangle.
          CImage* p = l->Picture();
          RECT r{int(rng() % p->Width()), int(rng() % p->Height()), 0, 0};
          r.right = r.left + 3;
          r.bottom = r.top + 2;
          p->FillRect(&r, rng() & 0xFFFFFF, int(rng() % 256));
          RECT local{r.left - l->sourceRect.left, r.top - l->sourceRect.top, r.right - l->sourceRect.left,
                     r.bottom - l->sourceRect.top};
          list->Invalidate(l, &local);
          break;
        }
        default:
          list->SetPriority(l, 100 + int(rng() % 5) * 10 + int(rng() % 2));
          break;
      }
    }
    list->Compose(&frame, true);
    dirty.Reset();
    NaiveCompose(*list, reference);
    ASSERT_EQ(std::memcmp(frame.Bits(), reference.Bits(), frame.Size()), 0) << "step " << step;
  }
}

// One byte of d + floor((s - d) * w / 256).
uint32_t Towards(uint32_t d, uint32_t s, int shift, int w) {
  const int sv = int(s >> shift & 0xFF), dv = int(d >> shift & 0xFF);
  return uint32_t(dv + int(std::floor((sv - dv) * w / 256.0))) << shift;
}

// A layer's pixel over the one below it, by the layer's flags.
uint32_t Over(const Layer& layer, uint32_t d, uint32_t s) {
  const int a = int(s >> 24);
  if (!layer.blend) return s;
  if (layer.opaqueCopy) return a ? s : d;
  if (layer.alpha >= 255) return Blended(d, s);
  const int e = a * layer.alpha >> 8;
  return Towards(d, s, 0, e) | Towards(d, s, 8, e) | Towards(d, s, 16, e) | Towards(d, s, 24, 1);
}

// The frame as the rule makes it: inside the rectangles (widened to even
// columns), every drawn layer in turn over each pixel it covers whose source
// pixel lies inside its picture; elsewhere the frame as it was.
void RuleCompose(const LayerList& list, const std::vector<RECT>& rects, CImage& frame) {
  for (RECT r : rects) {
    r.left &= ~1;
    r.right = (r.right + 1) & ~1;
    for (int y = std::max(0, int(r.top)); y < std::min(frame.Height(), int(r.bottom)); ++y)
      for (int x = std::max(0, int(r.left)); x < std::min(frame.Width(), int(r.right)); ++x) {
        uint32_t d = frame.GetPixelRaw(x, y);
        for (size_t i = 0; i < list.Count(); ++i) {
          const Layer& layer = *list.At(i);
          if (!layer.IsDrawn() || (layer.blend && !layer.opaqueCopy && layer.alpha < 1)) continue;
          const RECT a = layer.Area();
          if (x < a.left || x >= a.right || y < a.top || y >= a.bottom) continue;
          const int sx = x - layer.position.x + layer.sourceRect.left, sy = y - layer.position.y + layer.sourceRect.top;
          const CImage* p = layer.Picture();
          if (sx < 0 || sy < 0 || sx >= p->Width() || sy >= p->Height()) continue;
          d = Over(layer, d, p->GetPixelRaw(sx, sy));
        }
        *reinterpret_cast<uint32_t*>(frame.GetPixelAddress(x, y)) = d;
      }
  }
}

// One pass: the rectangles made dirty, the list composed into frame, and
// every pixel held against the rule's frame, want (the frame before the pass).
void ComposeAndExpectTheRule(LayerList& list, DirtyRectList& dirty, const std::vector<RECT>& rects, CImage& frame,
                             CImage& want) {
  dirty.Reset();
  for (const RECT& r : rects) dirty.Add(&r);
  list.Compose(&frame, true);
  RuleCompose(list, rects, want);
  for (int y = 0; y < frame.Height(); ++y)
    for (int x = 0; x < frame.Width(); ++x)
      ASSERT_EQ(frame.GetPixelRaw(x, y), want.GetPixelRaw(x, y)) << x << "," << y;
}

// Scenes of a few small layers, each composed through the dirty rectangles
// given and held against the rule pixel by pixel: opaque, clear and partly
// clear pictures, every operation a layer's flags choose, layers off every
// edge and source parts beyond their pictures, hidden ones, odd widths, more
// layers than one group of eight, and a picture written after a compose.
TEST_F(DisplayList, ComposeEqualsEveryLayerDrawnInTurnByTheRule) {
  std::mt19937 rng(1234);
  CImage background(800, 600, 32);
  Randomise(background, rng, true);
  NewLayer(&background, 0, false);
  struct Part {
    int width, height;
    bool opaque;
    bool blend, opaqueCopy;
    int alpha;
    POINT at;
    RECT source;  // empty: the whole picture
  };
  const Part parts[] = {
      {37, 21, false, true, false, 256, {3, 5}, {}},                // partly clear, odd width
      {40, 12, false, true, false, 256, {-9, -4}, {}},              // off the top left
      {24, 10, false, true, true, 256, {780, 594}, {}},             // opaque copy off the bottom right
      {33, 30, false, true, false, 128, {20, 8}, {}},               // half opacity
      {19, 17, true, false, false, 256, {50, 2}, {}},               // a plain copy
      {16, 16, false, true, false, 0, {30, 10}, {}},                // opacity 0: nothing
      {45, 25, false, true, false, 255, {10, 20}, {-5, -3, 30, 40}},  // a source part beyond the picture
      {29, 18, true, false, false, 256, {-6, 30}, {2, 3, 40, 18}},   // a copy whose source runs past the right
      {36, 14, false, true, false, 256, {61, 9}, {}},
      {12, 40, false, true, false, 254, {5, 0}, {}},                // taller than a band of rows
      {9, 9, false, true, true, 256, {0, 0}, {}},
  };
  std::vector<std::unique_ptr<CImage>> pictures;
  std::vector<Layer*> placed;
  for (const Part& part : parts) {
    pictures.push_back(std::make_unique<CImage>(part.width, part.height, 32));
    Randomise(*pictures.back(), rng, part.opaque);
    Layer* l = NewLayer(pictures.back().get(), 10 + int(placed.size()), part.blend);
    l->opaqueCopy = part.opaqueCopy;
    l->alpha = part.alpha;
    if (part.source.right > part.source.left) list->SetSourceRect(l, &part.source);
    POINT at = part.at;
    list->Move(l, &at, false);
    placed.push_back(l);
  }
  Layer* hidden = NewLayer(pictures[0].get(), 500, true);
  hidden->visible = false;
  Layer* notShown = NewLayer(pictures[3].get(), 501, true);
  notShown->shown = false;

  CImage frame(800, 600, 32), want(800, 600, 32);
  const std::vector<std::vector<RECT>> passes = {
      {{0, 0, 800, 600}},
      {{1, 1, 2, 2}},                                        // one pixel, widened to two
      {{3, 5, 40, 26}, {41, 0, 80, 60}, {760, 580, 800, 600}},  // odd edges, the corners
      {{0, 0, 13, 600}},                                     // tall and narrow, across every band
      {{7, 9, 70, 45}, {0, 44, 100, 47}},
  };
  for (size_t i = 0; i < passes.size(); ++i) {
    SCOPED_TRACE(testing::Message() << "pass " << i);
    if (i == 3) {
      // A picture written after it was composed shows its new pixels.
      Randomise(*pictures[0], rng, false);
      Randomise(*pictures[9], rng, false);
    }
    ASSERT_EQ(std::memcmp(want.Bits(), frame.Bits(), frame.Size()), 0);
    ASSERT_NO_FATAL_FAILURE(ComposeAndExpectTheRule(*list, dirty, passes[i], frame, want));
  }
}

// A layer that replaces its pixels (a plain copy, or an opaque copy across a
// row with no clear pixel) hides what is below it there, and only there: a
// face with clear pixels in some rows (its first and last columns among them)
// and a clear row, over a copy and blended stands, under a blend, held
// against the rule for rectangles that hold it, cut it or lie beside it.
TEST_F(DisplayList, ALayerThatReplacesItsPixelsHidesWhatIsBelowOnlyWhereItFillsARow) {
  std::mt19937 rng(77);
  CImage background(800, 600, 32), stand(100, 80, 32), faded(60, 50, 32), face(31, 21, 32), above(20, 20, 32),
      patch(11, 9, 32);
  Randomise(background, rng, true);
  Randomise(stand, rng, false);
  Randomise(faded, rng, false);
  Randomise(face, rng, true);
  Randomise(above, rng, false);
  Randomise(patch, rng, true);
  auto* f = reinterpret_cast<uint32_t*>(face.Bits());
  for (int x = 0; x < 31; ++x) f[x] = (f[x] & 0x00FFFFFFu) | uint32_t(1 + x * 8) << 24;  // faint, never clear
  f[3 * 31 + 0] &= 0x00FFFFFFu;
  f[10 * 31 + 30] &= 0x00FFFFFFu;
  f[11 * 31 + 17] &= 0x00FFFFFFu;
  for (int x = 0; x < 31; ++x) f[15 * 31 + x] &= 0x00FFFFFFu;
  NewLayer(&background, 0, false);
  const struct {
    CImage* picture;
    bool blend, opaqueCopy;
    int alpha;
    POINT at;
  } placed[] = {
      {&stand, true, false, 256, {10, 10}},  {&faded, true, false, 128, {30, 20}}, {&face, true, true, 256, {41, 25}},
      {&above, true, false, 256, {50, 30}}, {&patch, false, false, 256, {15, 60}},
  };
  for (const auto& p : placed) {
    Layer* l = NewLayer(p.picture, 10 + int(&p - placed), p.blend);
    l->opaqueCopy = p.opaqueCopy;
    l->alpha = p.alpha;
    POINT at = p.at;
    list->Move(l, &at, false);
  }
  CImage frame(800, 600, 32), want(800, 600, 32);
  const std::vector<std::vector<RECT>> passes = {
      {{0, 0, 800, 600}},
      {{41, 25, 72, 46}},                   // the face exactly, widened to 72
      {{43, 25, 70, 46}},                   // inside the face
      {{39, 20, 60, 50}},                   // across its left side, above and below it
      {{60, 28, 100, 40}, {10, 55, 40, 75}},  // across its right side; the patch and beside it
      // 200 columns take bands of 64 rows (16 rows' bytes of the whole
      // width): row 64 cuts the stand (rows 10-89) and the faded one (20-69).
      {{30, 0, 230, 100}},
  };
  for (size_t i = 0; i < passes.size(); ++i) {
    SCOPED_TRACE(testing::Message() << "pass " << i);
    if (i > 0) {
      Randomise(background, rng, true);  // so that a part left undrawn shows
      Randomise(stand, rng, false);
    }
    ASSERT_NO_FATAL_FAILURE(ComposeAndExpectTheRule(*list, dirty, passes[i], frame, want));
  }
}

// A picture as story pictures are drawn: each row clear at both sides,
// soft (alpha 1..254) for a few pixels inside, opaque in the middle, the
// edges shifted row by row so that every column meets each kind of run.
void Standing(CImage& img, std::mt19937& rng) {
  auto* p = reinterpret_cast<uint32_t*>(img.Bits());
  const int w = img.Width();
  for (int y = 0; y < img.Height(); ++y)
    for (int x = 0; x < w; ++x) {
      const int d = std::abs(2 * x - w + 1) / 2, edge = w / 3 - y % 23;
      const uint32_t a = d > edge ? 0 : d > edge - 13 ? uint32_t(1 + (edge - d) * 19) : 255;
      p[size_t(y) * w + x] = (rng() & 0x00FFFFFFu) | a << 24;
    }
}

// A story frame: a background copied (short of the bottom rows, where
// nothing lies under the rest), stands overlapping at odd columns (one
// off the right side, one at half opacity), two copies of one stand over
// each other, more than eight layers over one place, and a message window
// across the bottom; held against the rule for the whole frame, bands cut
// across the stands' edges, and rectangles narrower than eight pixels.
TEST_F(DisplayList, StoryFrameComposedByStacksEqualsTheRule) {
  std::mt19937 rng(3600);
  CImage background(800, 560, 32), window(800, 150, 32), small(24, 40, 32);
  Randomise(background, rng, true);
  NewLayer(&background, 0, false);
  std::vector<std::unique_ptr<CImage>> stands;
  const struct {
    POINT at;
    int alpha;
  } places[] = {{{3, 11}, 256}, {{201, 0}, 256}, {{405, 7}, 128}, {{650, 30}, 256}, {{201, 0}, 256}};
  for (const auto& place : places) {
    stands.push_back(std::make_unique<CImage>(271, 590, 32));
    Standing(*stands.back(), rng);
    Layer* l = NewLayer(stands.back().get(), 20001 + int(&place - places), true);
    l->alpha = place.alpha;
    POINT at = place.at;
    list->Move(l, &at, false);
  }
  Standing(small, rng);
  for (int i = 0; i < 10; ++i) {
    Layer* l = NewLayer(&small, 30000 + i, true);
    list->Move(l, At(300 + i, 200 + 2 * i), false);
  }
  Randomise(window, rng, true);
  auto* w = reinterpret_cast<uint32_t*>(window.Bits());
  for (size_t i = 0; i < size_t(800) * 150; ++i) w[i] = (w[i] & 0x00FFFFFFu) | 0xB0000000u;
  for (int x = 100; x < 180; ++x) w[x] &= 0x00FFFFFFu;  // a clear run in its first row
  NewLayer(&window, 50010, true);
  list->Move(layers.back().get(), At(0, 450), false);

  CImage frame(800, 600, 32), want(800, 600, 32);
  const std::vector<std::vector<RECT>> passes = {
      {{0, 0, 800, 600}},
      {{190, 5, 420, 300}, {640, 440, 800, 600}},  // across the stands' edges and the window's top
      {{305, 190, 311, 260}, {0, 555, 5, 600}},    // narrower than a step of eight
  };
  for (size_t i = 0; i < passes.size(); ++i) {
    SCOPED_TRACE(testing::Message() << "pass " << i);
    if (i > 0) Randomise(background, rng, true);
    ASSERT_NO_FATAL_FAILURE(ComposeAndExpectTheRule(*list, dirty, passes[i], frame, want));
  }
}

// A stage of many narrow stands, as a talking scene has: stands 64 pixels
// apart with eyes over them, so that most runs of rows have runs of columns
// too narrow for stacks; a plain copy across part of the stands (under some
// of them), and another across the whole width of a few rows, both standing
// over what is below them. Held against the rule for the whole frame, the
// eyes' places, and rows across the copies.
TEST_F(DisplayList, AStageOfNarrowStandsEqualsTheRule) {
  std::mt19937 rng(4600);
  CImage background(800, 600, 32), part(90, 60, 32), strip(800, 12, 32), eye(40, 12, 32);
  Randomise(background, rng, true);
  NewLayer(&background, 0, false);
  std::vector<std::unique_ptr<CImage>> stands;
  for (int i = 0; i < 10; ++i) {
    stands.push_back(std::make_unique<CImage>(160, 420, 32));
    Standing(*stands.back(), rng);
    list->Move(NewLayer(stands.back().get(), 20010 + 10 * i, true), At(i * 64, 180), false);
  }
  Randomise(part, rng, true);
  list->Move(NewLayer(&part, 20055, false), At(301, 250), false);  // over stands 0-4, under 5-9
  Randomise(strip, rng, true);
  list->Move(NewLayer(&strip, 20075, false), At(0, 400), false);  // under stands 8 and 9 only
  Randomise(eye, rng, false);
  for (int i = 0; i < 10; ++i) list->Move(NewLayer(&eye, 30000 + i, true), At(i * 64 + 61, 260), false);

  CImage frame(800, 600, 32), want(800, 600, 32);
  std::vector<RECT> eyes;
  for (int i = 0; i < 10; ++i) eyes.push_back(RECT{i * 64 + 61, 260, i * 64 + 101, 272});
  const std::vector<std::vector<RECT>> passes = {
      {{0, 0, 800, 600}},
      eyes,
      {{0, 240, 800, 420}},
  };
  for (size_t i = 0; i < passes.size(); ++i) {
    SCOPED_TRACE(testing::Message() << "pass " << i);
    if (i > 0) Randomise(background, rng, true);
    ASSERT_NO_FATAL_FAILURE(ComposeAndExpectTheRule(*list, dirty, passes[i], frame, want));
  }
}

// Every pixel of rows top..bottom - 1 of a picture set to value.
void FillRows(CImage& img, int top, int bottom, uint32_t value) {
  auto* p = reinterpret_cast<uint32_t*>(img.Bits());
  std::fill(p + size_t(top) * img.Width(), p + size_t(bottom) * img.Width(), value);
}

// A run of columns more than four layers deep beside shallow ones, in a
// stack as the talking table's balloon has it: a copied background, a
// blend over all of the rectangle, a deeper one over its middle, two clear
// screen-wide layers and a half-opaque balloon, clear in its top half. The
// middle is five layers deep from row 100, six where the balloon lies over
// the deeper blend (116-140), five again to row 148 and four from there,
// in the middle of a band of rows.
// Each pixel worked out by hand from d + floor((s - d) * w / 256):
//   background 0xFF204060 under 0x80FF0000         -> 0xBF8F2030
//   that under 0x40000000                          -> 0x9F6B1824
//   a clear balloon pixel at opacity 128 (alpha only, weight 1) -> 0x9E6B1824
//   0xC0FFFFFF at opacity 128 (weight 192 * 128 >> 8 = 96) over 0x9F6B1824 -> 0x9FA26E76
//   the same over 0xBF8F2030                       -> 0xBFB9737D
TEST_F(DisplayList, ARowWhoseMiddleIsDeepComesOutAsWorkedOutByHand) {
  CImage background(800, 600, 32), wide(256, 64, 32), middle(128, 40, 32), clear1(800, 600, 32),
      clear2(800, 600, 32), balloon(128, 32, 32);
  FillRows(background, 0, 600, 0xFF204060u);
  FillRows(wide, 0, 64, 0x80FF0000u);
  FillRows(middle, 0, 40, 0x40000000u);
  FillRows(clear1, 0, 600, 0);
  FillRows(clear2, 0, 600, 0);
  FillRows(balloon, 0, 16, 0);
  FillRows(balloon, 16, 32, 0xC0FFFFFFu);
  NewLayer(&background, 0, false);
  list->Move(NewLayer(&wide, 10, true), At(100, 100), false);
  list->Move(NewLayer(&middle, 11, true), At(164, 100), false);
  NewLayer(&clear1, 12, true);
  NewLayer(&clear2, 13, true);
  Layer* b = NewLayer(&balloon, 14, true);
  b->alpha = 128;
  list->Move(b, At(164, 116), false);

  CImage frame(800, 600, 32);
  FillRows(frame, 0, 600, 0x11111111u);
  dirty.Reset();
  const RECT r{100, 100, 356, 164};
  dirty.Add(&r);
  list->Compose(&frame, true);
  const auto want = [](int x, int y) -> uint32_t {
    if (x < 100 || x >= 356 || y < 100 || y >= 164) return 0x11111111u;
    if (x < 164 || x >= 292 || y >= 148) return 0xBF8F2030u;
    if (y < 116) return 0x9F6B1824u;
    if (y < 132) return 0x9E6B1824u;
    return y < 140 ? 0x9FA26E76u : 0xBFB9737Du;
  };
  for (int y = 90; y < 175; ++y)
    for (int x = 90; x < 366; ++x) ASSERT_EQ(frame.GetPixelRaw(x, y), want(x, y)) << x << "," << y;
}

// Deep stacks as a talking scene has them, in pictures of every kind of
// pixel: runs of rows whose runs of columns change depth mid-row (one
// layer more where the eyes lie), a plain copy across a few rows of the
// middle that deep runs start from, an opaque copy low in the stack, a
// blend that ends in the middle of a band of rows (deep above, shallow
// below), and a half-opaque balloon that is clear in most rows. Held
// against the rule for the balloon's rectangle, rectangles inside the
// face's columns (where the layers over the copy lie across them) and
// across the edges, and the whole frame.
TEST_F(DisplayList, DeepRunsOfColumnsEqualTheRule) {
  std::mt19937 rng(4700);
  CImage background(800, 600, 32), face(300, 400, 32), eyes(90, 24, 32), veil(800, 600, 32), screen(800, 600, 32),
      strip(800, 10, 32), patch(60, 30, 32), balloon(400, 120, 32), chin(300, 37, 32);
  Randomise(background, rng, true);
  Standing(face, rng);
  Randomise(eyes, rng, false);
  FillRows(veil, 0, 600, 0);
  Randomise(screen, rng, false);
  FillRows(screen, 0, 230, 0);  // clear over the balloon's top rows
  Randomise(strip, rng, true);
  Randomise(patch, rng, false);
  Randomise(balloon, rng, false);
  FillRows(balloon, 0, 90, 0);  // grown only into its last rows
  Randomise(chin, rng, false);
  NewLayer(&background, 0, false);
  list->Move(NewLayer(&strip, 5, false), At(0, 200), false);  // a copy across rows 200-209, under the rest
  Layer* opaque = NewLayer(&patch, 6, true);
  opaque->opaqueCopy = true;
  list->Move(opaque, At(300, 150), false);
  list->Move(NewLayer(&face, 10, true), At(420, 100), false);
  list->Move(NewLayer(&eyes, 11, true), At(520, 160), false);
  list->Move(NewLayer(&chin, 12, true), At(420, 227), false);  // ends at row 264, inside a band
  NewLayer(&veil, 13, true);
  NewLayer(&screen, 14, true);
  Layer* b = NewLayer(&balloon, 20, true);
  b->alpha = 230;
  list->Move(b, At(301, 150), false);

  CImage frame(800, 600, 32), want(800, 600, 32);
  const std::vector<std::vector<RECT>> passes = {
      {{301, 150, 701, 270}},                 // the balloon's rectangle, widened to 300-702
      {{430, 190, 710, 260}},                 // inside the face's columns, across the strip
      {{300, 140, 720, 300}, {0, 195, 800, 215}},  // across every edge; the strip's rows whole
      {{0, 0, 800, 600}},
  };
  for (size_t i = 0; i < passes.size(); ++i) {
    SCOPED_TRACE(testing::Message() << "pass " << i);
    if (i > 0) {
      Randomise(background, rng, true);  // so that a part left undrawn shows
      Randomise(strip, rng, true);
    }
    ASSERT_NO_FATAL_FAILURE(ComposeAndExpectTheRule(*list, dirty, passes[i], frame, want));
  }
}

}  // namespace

namespace {

TEST(LayerSetUp, ShowsThePictureWholeAtItsPlaceAndLeavesVisibilityAndOpacity) {
  CImage picture(134, 100, 32);
  Layer layer;
  layer.visible = false;
  layer.alpha = 40;
  layer.SetUp(&picture, {.priority = 10500, .at = {33, 45}});
  EXPECT_EQ(layer.image, &picture);
  EXPECT_EQ(layer.priority, 10500);
  EXPECT_EQ(layer.position, (POINT{33, 45}));
  EXPECT_EQ(layer.sourceRect, (RECT{0, 0, 134, 100}));
  EXPECT_EQ(layer.Area(), (RECT{33, 45, 167, 145}));
  EXPECT_TRUE(layer.shown);
  EXPECT_TRUE(layer.blend);
  EXPECT_FALSE(layer.visible) << "the owner's own switch";
  EXPECT_EQ(layer.alpha, 40);

  // Set up again, hidden and opaque: every field follows the new set-up.
  CImage other(20, 10, 32);
  layer.SetUp(&other, {.priority = 12000, .shown = false, .blend = false});
  EXPECT_EQ(layer.image, &other);
  EXPECT_EQ(layer.priority, 12000);
  EXPECT_EQ(layer.position, (POINT{0, 0}));
  EXPECT_EQ(layer.sourceRect, (RECT{0, 0, 20, 10}));
  EXPECT_FALSE(layer.shown);
  EXPECT_FALSE(layer.blend);
}

TEST(LayerSetUp, TakesTheDefaultPriorityAndNoSourceForNoPicture) {
  Layer layer;
  layer.SetUp(nullptr, {});
  EXPECT_EQ(layer.priority, 10000);
  EXPECT_EQ(layer.sourceRect, (RECT{0, 0, 0, 0}));
  EXPECT_FALSE(layer.IsDrawn());
}

}  // namespace
