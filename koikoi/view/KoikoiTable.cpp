/*
 * Loads the pictures of the card table, cuts them into cells and draws cards, names, marks and
 * numbers into the images behind six display layers. The constructor loads, derives the cell sizes
 * and builds the images and layers; AddLayers then puts the layers in a display list. Drawing goes
 * through helpers that work on a given image, and the OnTable and OnLayer methods add the step of
 * marking the changed area dirty. Without a display list the images still change, but nothing is
 * marked.
 */
#include "koikoi/view/KoikoiTable.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "koikoi/game/KoikoiLayout.h"
#include "platform/DebugOutput.h"
#include "runtime/display/LayerList.h"

namespace {

// One picture file and its cell grid. LoadPictures and DeriveSizes divide by columns and rows, so
// both have to be at least 1.
struct PictureEntry {
  TablePicture picture;
  const char* name;
  bool keepAlpha;
  // The cells the picture is cut into (1 x 1: one picture).
  int columns = 1;
  int rows = 1;
};

// Every picture of the table, in TablePicture order. card.png: 13 columns of
// 4 rows, column 12 holding the back (row 0) and the shadow (row 3).
constexpr PictureEntry kPictures[] = {
    {TablePicture::kCards, "card.png", true, 13, 4},
    {TablePicture::kSmallCards, "cards.png", false, 12, 4},
    {TablePicture::kCardSelect, "cardSelect.png", true},
    {TablePicture::kOyaMark, "oyaMark.png", true},
    {TablePicture::kGuide, "guide.png", true},
    {TablePicture::kNumbers16, "kpNumbers16.png", true, 1, 12},
    {TablePicture::kNumbers24, "kpNumbers24.png", true, 1, 12},
    {TablePicture::kYakuNames, "kpYakuNames.png", true, 1, 12},
    {TablePicture::kPlayerNames, "kpNames.png", true, 1, 12},
    {TablePicture::kChaffCount, "kasufudaCount.png", true, 1, 24},
    {TablePicture::kYakuRed, "yakuRed.png", true, 1, 12},
    {TablePicture::kYakuBlue, "yakuBlue.png", true, 1, 12},
    {TablePicture::kMonth, "month.png", true, 1, 12},
    {TablePicture::kBackground, "koikoiBG.png", false},
    {TablePicture::kNpcMask, "masknpc.png", true},
    {TablePicture::kPlayerMask, "maskplayer.png", true},
};
static_assert(std::size(kPictures) == static_cast<size_t>(TablePicture::kCount));
// PictureName and DeriveSizes index kPictures by the enum value, so an entry out of order would
// pair a picture with another one's name and grid. The check turns that into a compile error.
constexpr bool InPictureOrder() {
  for (size_t i = 0; i < std::size(kPictures); ++i)
    if (kPictures[i].picture != static_cast<TablePicture>(i)) return false;
  return true;
}
static_assert(InPictureOrder());

struct InstructionSpec {
  Instruction kind;
  const char* name;
};
// The hide value has no entry, because ShowInstruction deals with it before it searches here.
constexpr InstructionSpec kInstructions[] = {
    {Instruction::kHandCard, "kk_tefuda.png"},
    {Instruction::kFieldCard, "kk_bafuda.png"},
};

constexpr int kBackColumn = 12;
constexpr int kBackRow = 0;
constexpr int kShadowRow = 3;
// The shadow lies this far right of and below the card. kCardMargin must not be smaller, or the
// shadow is cut off in the deck image and its edge falls outside the dirty areas.
constexpr int kShadowOffset = 2;
// Images around a card leave room for its shadow.
constexpr int kCardMargin = 2;
constexpr int kYakuMarkRows = 12;
constexpr int kMonths = 12;

RECT ToRect(const Rectangle& r) { return RECT{r.left, r.top, r.right, r.bottom}; }
Rectangle Area(int x, int y, int w, int h) { return Rectangle::At({x, y}, {w, h}); }

// The guard in front of the pixel code below, which counts four bytes per pixel. A null, empty or
// 8-bit image makes the helpers do nothing.
bool Is32(const CImage* image) { return image && image->IsValid() && image->BitsPerPixel() == 32; }

// Copies part s of source to at in dest, clipped to both images.
void CopyPart(CImage* dest, const CImage* source, RECT s, POINT at) {
  if (!Is32(dest) || !Is32(source)) return;
  // Trims s and at, which are this function's own copies, to what lies inside both images; false
  // means that nothing is left to copy.
  if (!CImage::ClipPlacement(s, at, source->Width(), source->Height(), dest->Width(), dest->Height())) return;
  const size_t bytes = size_t(s.right - s.left) * 4;
  for (int32_t i = 0; i < s.bottom - s.top; ++i)
    std::memmove(dest->GetPixelAddress(at.x, at.y + i), source->GetPixelAddress(s.left, s.top + i), bytes);
}

// A plain copy also replaces alpha, so transparent source pixels wipe out what was there. A
// blended one leaves the old picture visible through them.
void PutPart(CImage* dest, const CImage* source, const RECT& s, int x, int y, bool blend) {
  if (!Is32(dest) || !Is32(source)) return;
  const POINT at{x, y};
  if (blend)
    dest->AlphaBlt(source, &s, &at);
  else
    CopyPart(dest, source, s, at);
}

void ClearArea(CImage* image, const Rectangle& area) {
  if (!Is32(image)) return;
  const RECT r = ToRect(area);
  image->FillRect(&r, 0, 0);
}

// Halves red, green and blue over the area, alpha kept.
void Darken(CImage* image, const Rectangle& area) {
  if (!Is32(image)) return;
  // The rows are written through raw pointers, so the area has to be cut to the image here.
  const int32_t left = std::max(area.left, 0), top = std::max(area.top, 0);
  const int32_t right = std::min(area.right, image->Width()), bottom = std::min(area.bottom, image->Height());
  for (int32_t y = top; y < bottom; ++y) {
    auto* row = reinterpret_cast<uint32_t*>(image->GetPixelAddress(left, y));
    // One shift halves the three colours together; the mask drops the bit each channel pushes into
    // its neighbour. 0xFF804020 becomes 0xFF402010.
    for (int32_t x = 0; x < right - left; ++x) row[x] = (row[x] & 0xFF000000u) | ((row[x] >> 1) & 0x007F7F7Fu);
  }
}

// printf's "%<width>d" (blankPad) or "%0<width>d", then only the last width characters.
std::string FormatNumber(int value, int width, bool blankPad) {
  // With width 4, -5 becomes "-005", or two blanks and "-5" with blankPad: zeros go in after the
  // sign, blanks before it. With width 3, 1234 is cut to "234" and -123 to "123", losing its sign.
  // A width below 1 returns the number as it is.
  std::string text = std::to_string(value);
  if (width < 1) return text;
  width = std::min(width, KoikoiTable::kMaxNumberWidth);
  if (static_cast<int>(text.size()) < width) {
    const size_t pad = size_t(width) - text.size();
    if (blankPad)
      text.insert(0, pad, ' ');
    else
      text.insert(text[0] == '-' ? 1 : 0, pad, '0');
  }
  if (static_cast<int>(text.size()) > width) text.erase(0, text.size() - size_t(width));
  return text;
}

// Zero counts as one digit. The lowest int has no positive counterpart for abs; DrawScoreOnTable
// limits its value before it calls this.
int DecimalDigits(int n) {
  int d = 1;
  for (n = std::abs(n); n >= 10; n /= 10) ++d;
  return d;
}

}  // namespace

// The order matters: the cell sizes come from the loaded pictures, and the deck and spare images
// are created from the card size.
KoikoiTable::KoikoiTable() {
  LoadPictures();
  DeriveSizes();
  BuildImages();
}

// The display list holds pointers to the member layers, so they have to leave it before they are
// destroyed. The list must still exist here unless RemoveLayers was called before.
KoikoiTable::~KoikoiTable() { RemoveLayers(); }

const char* KoikoiTable::PictureName(TablePicture picture) {
  const size_t i = static_cast<size_t>(picture);
  return i < std::size(kPictures) ? kPictures[i].name : nullptr;
}

const CImage* KoikoiTable::Picture(TablePicture picture) const {
  const size_t i = static_cast<size_t>(picture);
  return i < pictures_.size() ? &pictures_[i] : nullptr;
}

bool KoikoiTable::LoadPicture(CImage& image, const std::string& name, bool keepAlpha) {
  // Grey pictures load as 8-bit and cannot be copied onto the table: they
  // count as missing, like a picture that failed half-way.
  if (image.Load(kArchive, name, keepAlpha) && Is32(&image)) return true;
  DebugPrintf("KoikoiTable : cannot load %s.\n", name.c_str());
  // A missing picture is replaced by a cleared 32-bit image of frame size, so later code can take
  // sizes from it and copy out of it without a special case.
  image.Create(kFrameWidth, kFrameHeight, 32);
  image.Clear();
  return false;
}

void KoikoiTable::LoadPictures() {
  for (const PictureEntry& entry : kPictures) {
    CImage& image = pictures_[static_cast<size_t>(entry.picture)];
    // A picture that failed has already been replaced by LoadPicture and skips the cell check.
    if (!LoadPicture(image, entry.name, entry.keepAlpha)) continue;
    // A picture cut down (a damaged or repacked entry) to less than one pixel
    // a cell would draw nothing anywhere: it counts as missing too.
    if (image.Width() / entry.columns > 0 && image.Height() / entry.rows > 0) continue;
    DebugPrintf("KoikoiTable : %s is too small for its %d x %d cells.\n", entry.name, entry.columns, entry.rows);
    image.Create(kFrameWidth, kFrameHeight, 32);
    image.Clear();
  }
}

// The division rounds down, so pixels left over at the right or bottom of a sheet go unused: a
// card sheet 1000 pixels wide would give cards of 76 pixels (1000 / 13).
void KoikoiTable::DeriveSizes() {
  const auto cells = [this](TablePicture p) {
    const PictureEntry& entry = kPictures[static_cast<size_t>(p)];
    const CImage& image = Pic(p);
    return Point{image.Width() / entry.columns, image.Height() / entry.rows};
  };
  cardSize_ = cells(TablePicture::kCards);
  smallCardSize_ = cells(TablePicture::kSmallCards);
  glyph16Size_ = cells(TablePicture::kNumbers16);
  glyph24Size_ = cells(TablePicture::kNumbers24);
  yakuNameSize_ = cells(TablePicture::kYakuNames);
  playerNameSize_ = cells(TablePicture::kPlayerNames);
  chaffCountSize_ = cells(TablePicture::kChaffCount);
  // The blue marks take the red ones' rows.
  yakuMarkSize_ = cells(TablePicture::kYakuRed);
  monthSize_ = cells(TablePicture::kMonth);
}

void KoikoiTable::BuildImages() {
  CImage& background = pictures_[static_cast<size_t>(TablePicture::kBackground)];
  const CImage& npcMask = Pic(TablePicture::kNpcMask);
  // This mask is blended into the background picture once, at its top right corner, and needs no
  // layer. The player's mask goes to the bottom right as a layer of its own, because the
  // instruction and table layers are stacked from there upwards.
  const POINT maskAt{background.Width() - npcMask.Width(), 0};
  background.AlphaBltOpacity(&npcMask, nullptr, &maskAt, kNpcMaskOpacity);

  table_.Create(kFrameWidth, kFrameHeight, 32);
  table_.Clear();
  buttons_.Create(kFrameWidth, kFrameHeight, 32);
  buttons_.Clear();
  deck_.Create(cardSize_.x + kCardMargin, cardSize_.y + kCardMargin, 32);
  deck_.Clear();
  spare_.Create(cardSize_.x + kCardMargin, cardSize_.y + kCardMargin, 32);
  spare_.Clear();

  const auto place = [](Layer& layer, CImage* image, int32_t priority, POINT at, int32_t alpha, bool blend) {
    layer.SetUp(image, {.priority = priority, .at = at, .shown = true, .blend = blend});
    layer.alpha = alpha;
  };
  // The background is opaque: a plain copy composes it fastest.
  place(backgroundLayer_, &background, koikoi_priority::kBackground, POINT{0, 0}, 255, false);
  const CImage& playerMask = Pic(TablePicture::kPlayerMask);
  place(playerMaskLayer_, &pictures_[static_cast<size_t>(TablePicture::kPlayerMask)], koikoi_priority::kPlayerMask,
        POINT{background.Width() - playerMask.Width(), background.Height() - playerMask.Height()},
        kPlayerMaskOpacity, true);
  place(instructionLayer_, &instruction_, koikoi_priority::kInstruction, POINT{0, 0}, instructionLayer_.alpha, true);
  // The place helper shows every layer it sets up, but the instruction picture is loaded only when
  // ShowInstruction first asks for it.
  instructionLayer_.visible = false;
  place(tableLayer_, &table_, koikoi_priority::kTable, POINT{0, 0}, 255, true);
  const Point deck = koikoi_layout::kDeck;
  // DrawDeckCard draws at 0, 0 of the deck image, so the card appears 8 pixels left of and above
  // koikoi_layout::kDeck. ClearTable reads this position back to convert its area.
  place(deckLayer_, &deck_, koikoi_priority::kDeck, POINT{deck.x - 8, deck.y - 8}, 255, true);
  place(buttonLayer_, &buttons_, koikoi_priority::kButtons, POINT{0, 0}, 255, true);
}

// The layers belong to one list at a time: the old list is left first, and null only detaches
// them. The order of adding does not set the drawing order, the priorities do.
void KoikoiTable::AddLayers(LayerList* list) {
  RemoveLayers();
  list_ = list;
  if (!list_) return;
  for (Layer* layer :
       {&backgroundLayer_, &playerMaskLayer_, &instructionLayer_, &tableLayer_, &deckLayer_, &buttonLayer_})
    list_->Add(layer);
}

// Has to name the same layers as AddLayers, or the list would keep a pointer to a layer that is
// gone. Clearing list_ makes a second call do nothing.
void KoikoiTable::RemoveLayers() {
  if (!list_) return;
  for (Layer* layer :
       {&backgroundLayer_, &playerMaskLayer_, &instructionLayer_, &tableLayer_, &deckLayer_, &buttonLayer_})
    list_->Remove(layer);
  list_ = nullptr;
}

Point KoikoiTable::GlyphSize(NumberStrip strip) const {
  return strip == NumberStrip::k16 ? glyph16Size_ : glyph24Size_;
}

const CImage& KoikoiTable::Strip(NumberStrip strip) const {
  return Pic(strip == NumberStrip::k16 ? TablePicture::kNumbers16 : TablePicture::kNumbers24);
}

// Takes screen coordinates and names no layer, for changes that touch several layers at once.
void KoikoiTable::MarkDirty(const Rectangle& area) const {
  if (!list_) return;
  const RECT r = ToRect(area);
  list_->Invalidate(nullptr, &r);
}

// Takes the coordinates of the layer's own picture, the same point the caller has just drawn at.
void KoikoiTable::MarkLayerDirty(Layer* layer, const Rectangle& area) const {
  if (!list_ || !layer) return;
  const RECT r = ToRect(area);
  list_->Invalidate(layer, &r);
}

bool KoikoiTable::DrawRow(CImage* image, TablePicture picture, Point rowSize, int row, int x, int y,
                          bool blend) const {
  const CImage& source = Pic(picture);
  // The product is 64-bit so that a huge row cannot wrap round and pass. With rows of 20 pixels in
  // a picture 240 high, row 11 starts at 220 and is drawn, row 12 starts at 240 and is refused.
  if (row < 0 || rowSize.x < 1 || rowSize.y < 1 || int64_t(row) * rowSize.y >= source.Height()) return false;
  const RECT s{0, row * rowSize.y, rowSize.x, (row + 1) * rowSize.y};
  PutPart(image, &source, s, x, y, blend);
  return true;
}

// --- cards -----------------------------------------------------------------

void KoikoiTable::DrawCard(CImage* image, int x, int y, const CFuda& card, bool darken, bool selected,
                           bool faceDown, bool shadow) const {
  // Drawn from the bottom up: shadow, card, darkening, selection frame. The frame comes last so
  // that darken does not dim it. The back appears only if faceDown is set and shown is 0; a shown
  // card keeps its face. A card of month 3 with index 9 is cut from column 2, row 1.
  if (!image) return;
  const CImage& cards = Pic(TablePicture::kCards);
  const int w = cardSize_.x, h = cardSize_.y;
  const auto cell = [w, h](int column, int row) { return RECT{column * w, row * h, (column + 1) * w, (row + 1) * h}; };
  if (shadow) PutPart(image, &cards, cell(kBackColumn, kShadowRow), x + kShadowOffset, y + kShadowOffset, false);
  if (faceDown && card.shown == 0)
    PutPart(image, &cards, cell(kBackColumn, kBackRow), x, y, false);
  else if (card.IsCard())
    PutPart(image, &cards, cell(card.GetMonth() - 1, card.index % 4), x, y, false);
  if (darken) Darken(image, Area(x, y, w, h));
  if (selected) {
    const POINT at{x, y};
    image->AlphaBlt(&Pic(TablePicture::kCardSelect), nullptr, &at);
  }
}

void KoikoiTable::DrawLayerCard(Layer* layer, bool hidden, const CFuda& card, int x, int y, bool darken,
                                bool faceDown) const {
  if (!layer) return;
  // DrawCard tests shown again, so hidden and faceDown have the same effect: either gives the
  // back, and only while shown is 0. The dirty area includes the margin because the shadow reaches
  // past the card.
  DrawCard(layer->Picture(), x, y, card, darken, false, faceDown || (hidden && card.shown == 0), true);
  MarkLayerDirty(layer, Area(x, y, cardSize_.x + kCardMargin, cardSize_.y + kCardMargin));
}

void KoikoiTable::ClearCardArea(CImage* image, int x, int y, bool withShadow) const {
  const int margin = withShadow ? kCardMargin : 0;
  ClearArea(image, Area(x, y, cardSize_.x + margin, cardSize_.y + margin));
}

void KoikoiTable::DrawSmallCard(CImage* image, int x, int y, const CFuda& card) const {
  // The small sheet has no column for a back, so an empty slot draws nothing at all. Column and
  // row are chosen as in DrawCard.
  if (!card.IsCard()) return;
  const int w = smallCardSize_.x, h = smallCardSize_.y;
  const int column = card.GetMonth() - 1, row = card.index % 4;
  PutPart(image, &Pic(TablePicture::kSmallCards), RECT{column * w, row * h, (column + 1) * w, (row + 1) * h}, x, y,
          false);
}

void KoikoiTable::DrawCardOnTable(int x, int y, const CFuda& card, bool darken, bool selected, bool faceDown,
                                  bool shadow) {
  DrawCard(TableImage(), x, y, card, darken, selected, faceDown, shadow);
  MarkLayerDirty(&tableLayer_, Area(x, y, cardSize_.x + kCardMargin, cardSize_.y + kCardMargin));
}

void KoikoiTable::DrawTableCard(bool hidden, const CFuda& card, int x, int y, bool darken, bool faceDown) {
  DrawLayerCard(&tableLayer_, hidden, card, x, y, darken, faceDown);
}

void KoikoiTable::ClearCardOnTable(int x, int y, bool withShadow) {
  ClearCardArea(TableImage(), x, y, withShadow);
  // The margin is marked even when the shadow was not cleared; that costs a slightly larger
  // repaint and nothing else.
  MarkLayerDirty(&tableLayer_, Area(x, y, cardSize_.x + kCardMargin, cardSize_.y + kCardMargin));
}

void KoikoiTable::DrawSmallCardOnTable(int x, int y, const CFuda& card) {
  DrawSmallCard(TableImage(), x, y, card);
  MarkLayerDirty(&tableLayer_, Area(x, y, smallCardSize_.x, smallCardSize_.y));
}

void KoikoiTable::ClearSmallCardOnTable(int x, int y) {
  ClearCardArea(TableImage(), x, y, false);
  // The whole cleared area, not only the small card, so no stale pixels stay on screen.
  MarkLayerDirty(&tableLayer_, Area(x, y, std::max(cardSize_.x, smallCardSize_.x),
                                    std::max(cardSize_.y, smallCardSize_.y)));
}

void KoikoiTable::DrawDeckCard(const CFuda& card) {
  DrawCard(DeckImage(), 0, 0, card, false, false, false, true);
  // A null rectangle stands for the whole layer; the deck image is hardly larger than the card.
  if (list_) list_->Invalidate(&deckLayer_, nullptr);
}

void KoikoiTable::ClearDeckCard() {
  if (CImage* deck = DeckImage()) deck->Clear();
  if (list_) list_->Invalidate(&deckLayer_, nullptr);
}

// There is one spare image, so a second save overwrites the first. Pair it with
// RestoreCardBackground at the same point; both are clipped alike at the table's edge, so pixels
// that could not be saved are not put back.
void KoikoiTable::SaveCardBackground(int x, int y) {
  CopyPart(&spare_, TableImage(), RECT{x, y, x + cardSize_.x + kCardMargin, y + cardSize_.y + kCardMargin},
           POINT{0, 0});
}

void KoikoiTable::RestoreCardBackground(int x, int y) {
  CopyPart(TableImage(), &spare_, RECT{0, 0, spare_.Width(), spare_.Height()}, POINT{x, y});
  MarkLayerDirty(&tableLayer_, Area(x, y, spare_.Width(), spare_.Height()));
}

// --- marks, names and numbers ---------------------------------------------------

void KoikoiTable::DrawMonthLabel(CImage* image, int x, int y, int month, bool blend) const {
  // Month 0 erases the label, 1 to 12 draw rows 0 to 11, and other values leave the image alone.
  if (month == 0)
    ClearArea(image, Area(x, y, monthSize_.x, monthSize_.y));
  else if (month >= 1 && month <= kMonths)
    DrawRow(image, TablePicture::kMonth, monthSize_, month - 1, x, y, blend);
}

void KoikoiTable::DrawYakuName(CImage* image, int x, int y, int row, bool blend) const {
  DrawRow(image, TablePicture::kYakuNames, yakuNameSize_, row, x, y, blend);
}

void KoikoiTable::DrawPlayerName(CImage* image, int x, int y, int row, bool blend) const {
  DrawRow(image, TablePicture::kPlayerNames, playerNameSize_, row, x, y, blend);
}

void KoikoiTable::DrawChaffCount(CImage* image, int x, int y, int count, bool blend) const {
  if (count == 0) DebugPrintf("?\n");
  if (count < 1) return;
  // The point is the lower right corner of the label, unlike the other marks, and a count of 10 is
  // row 9. DrawChaffCountOnTable shifts its dirty area in the same way.
  DrawRow(image, TablePicture::kChaffCount, chaffCountSize_, count - 1, x - chaffCountSize_.x, y - chaffCountSize_.y,
          blend);
}

void KoikoiTable::DrawYakuMark(CImage* image, int x, int y, int row, YakuMarkColour colour) const {
  if (colour != YakuMarkColour::kRed && colour != YakuMarkColour::kBlue) return;
  // A negative row erases the mark. A valid one is copied without blending, so it replaces the
  // mark before it completely and needs no erase first.
  if (row < 0) {
    ClearArea(image, Area(x, y, yakuMarkSize_.x, yakuMarkSize_.y));
    return;
  }
  if (row >= kYakuMarkRows) return;
  DrawRow(image, colour == YakuMarkColour::kRed ? TablePicture::kYakuRed : TablePicture::kYakuBlue, yakuMarkSize_,
          row, x, y, false);
}

int KoikoiTable::DrawDigit(CImage* image, NumberStrip strip, int x, int y, int glyph, bool blend) const {
  // A negative glyph is a blank: nothing is drawn, but the width is still returned so the next
  // digit keeps its column. A glyph past the strip returns 0 and takes no room.
  if (glyph >= kStripGlyphs) return 0;
  const CImage& source = Strip(strip);
  const Point size = GlyphSize(strip);
  if (glyph >= 0 && size.y > 0)
    PutPart(image, &source, RECT{0, glyph * size.y, size.x, (glyph + 1) * size.y}, x, y, blend);
  return source.Width();
}

int KoikoiTable::DrawNumber(CImage* image, NumberStrip strip, int x, int y, int value, int width, bool blankPad,
                            bool blend) const {
  // Adds up the glyph widths and returns the sum. The value 42 with width 4 and blankPad moves
  // past two blanks and then draws 4 and 2; on a strip 16 pixels wide that returns 64. Blanks do
  // not erase old pixels, so clear the place before a shorter number is drawn.
  int advance = 0;
  for (const char c : FormatNumber(value, width, blankPad)) {
    int glyph;
    if (c >= '0' && c <= '9')
      glyph = c - '0';
    else if (c == '-')
      glyph = kMinusGlyph;
    else if (c == ' ')
      glyph = -1;
    else
      continue;
    advance += DrawDigit(image, strip, x + advance, y, glyph, blend);
  }
  return advance;
}

int KoikoiTable::DrawNumber16(CImage* image, int x, int y, int value, int width, bool blankPad, bool blend) const {
  return DrawNumber(image, NumberStrip::k16, x, y, value, width, blankPad, blend);
}

int KoikoiTable::DrawNumber24(CImage* image, int x, int y, int value, int width, bool blankPad, bool blend) const {
  return DrawNumber(image, NumberStrip::k24, x, y, value, width, blankPad, blend);
}

void KoikoiTable::DrawUnitGlyph(CImage* image, int x, int y, bool blend, int size) const {
  DrawDigit(image, size == 16 ? NumberStrip::k16 : NumberStrip::k24, x, y, kUnitGlyph, blend);
}

void KoikoiTable::DrawPlayerNameOnLayer(Layer* layer, int x, int y, int row, bool blend) const {
  if (!layer) return;
  DrawPlayerName(layer->Picture(), x, y, row, blend);
  MarkLayerDirty(layer, Area(x, y, playerNameSize_.x, playerNameSize_.y));
}

int KoikoiTable::DrawNumber16OnLayer(Layer* layer, int x, int y, int value, int width, bool blankPad,
                                     bool blend) const {
  if (!layer) return 0;
  const int drawn = DrawNumber16(layer->Picture(), x, y, value, width, blankPad, blend);
  // The returned advance includes blanks, so the dirty area spans the full width of the field.
  MarkLayerDirty(layer, Area(x, y, drawn, glyph16Size_.y));
  return drawn;
}

int KoikoiTable::DrawNumber24OnLayer(Layer* layer, int x, int y, int value, int width, bool blankPad,
                                     bool blend) const {
  if (!layer) return 0;
  const int drawn = DrawNumber24(layer->Picture(), x, y, value, width, blankPad, blend);
  MarkLayerDirty(layer, Area(x, y, drawn, glyph24Size_.y));
  return drawn;
}

void KoikoiTable::DrawUnitGlyphOnLayer(Layer* layer, int x, int y, bool blend, int size) const {
  if (!layer) return;
  DrawUnitGlyph(layer->Picture(), x, y, blend, size);
  MarkLayerDirty(layer, Area(x, y, size, size));
}

void KoikoiTable::DrawOyaMark(int x, int y, bool show) {
  const CImage& mark = Pic(TablePicture::kOyaMark);
  if (show) {
    const POINT at{x, y};
    if (Is32(TableImage())) TableImage()->AlphaBlt(&mark, nullptr, &at);
  } else {
    // Hiding erases the mark's whole rectangle on the table image, including anything else drawn
    // there.
    ClearArea(TableImage(), Area(x, y, mark.Width(), mark.Height()));
  }
  MarkLayerDirty(&tableLayer_, Area(x, y, mark.Width(), mark.Height()));
}

void KoikoiTable::DrawMonthLabelOnTable(int x, int y, int month, bool blend) {
  DrawMonthLabel(TableImage(), x, y, month, blend);
  MarkLayerDirty(&tableLayer_, Area(x, y, monthSize_.x, monthSize_.y));
}

void KoikoiTable::DrawPlayerNameOnTable(int x, int y, int row, bool blend) {
  DrawPlayerNameOnLayer(&tableLayer_, x, y, row, blend);
}

void KoikoiTable::DrawChaffCountOnTable(int x, int y, int count, bool blend) {
  DrawChaffCount(TableImage(), x, y, count, blend);
  MarkLayerDirty(&tableLayer_, Area(x - chaffCountSize_.x, y - chaffCountSize_.y, chaffCountSize_.x,
                                    chaffCountSize_.y));
}

void KoikoiTable::DrawYakuMarkOnTable(int x, int y, int row, YakuMarkColour colour) {
  DrawYakuMark(TableImage(), x, y, row, colour);
  MarkLayerDirty(&tableLayer_, Area(x, y, yakuMarkSize_.x, yakuMarkSize_.y));
}

int KoikoiTable::DrawNumber16OnTable(int x, int y, int value, int width, bool blankPad, bool blend) {
  return DrawNumber16OnLayer(&tableLayer_, x, y, value, width, blankPad, blend);
}

int KoikoiTable::DrawNumber24OnTable(int x, int y, int value, int width, bool blankPad, bool blend) {
  return DrawNumber24OnLayer(&tableLayer_, x, y, value, width, blankPad, blend);
}

void KoikoiTable::DrawUnitGlyphOnTable(int x, int y, bool blend, int size) {
  DrawUnitGlyphOnLayer(&tableLayer_, x, y, blend, size);
}

int KoikoiTable::DrawScoreOnTable(int x, int y, int value, bool blend, bool withUnit, int size) {
  // Negating as 64-bit keeps the lowest int from overflowing. The result lies between -kMaxScore
  // and kMaxScore, which also keeps DecimalDigits within its range.
  const int n = value < 0 ? -std::min(-int64_t(value), int64_t(kMaxScore)) : std::min(value, kMaxScore);
  // The minus sign takes a glyph of its own. For -120 with the unit at size 24 that makes 4 + 1
  // glyphs, a total of 120 pixels, so drawing starts at x - 120 and the score ends at x.
  const int digits = DecimalDigits(n) + (value < 0 ? 1 : 0);
  const int total = (digits + (withUnit ? 1 : 0)) * size;
  const int left = x - total;
  const int drawn = size == 16 ? DrawNumber16OnTable(left, y, n, 0, true, blend)
                               : DrawNumber24OnTable(left, y, n, 0, true, blend);
  // The unit always comes from the 24-pixel strip: the game asks for size 24 with the unit only.
  DrawUnitGlyphOnTable(left + drawn, y, blend, 24);
  return total;
}

// --- table-wide ------------------------------------------------------------------

void KoikoiTable::ClearTable() { ClearTable(Rectangle::At({0, 0}, {kFrameWidth, kFrameHeight})); }

void KoikoiTable::ClearTable(const Rectangle& area) {
  ClearArea(TableImage(), area);
  ClearArea(ButtonImage(), area);
  // The deck's picture lies at the deck layer's place: the same screen area.
  Rectangle deckArea = area;
  // The table and button images start at the screen's origin, but the deck image does not, so the
  // area is moved into its coordinates. With the deck layer at (300, 200), an area from (0, 0) to
  // (640, 480) becomes (-300, -200) to (340, 280).
  deckArea.left -= deckLayer_.position.x;
  deckArea.right -= deckLayer_.position.x;
  deckArea.top -= deckLayer_.position.y;
  deckArea.bottom -= deckLayer_.position.y;
  ClearArea(DeckImage(), deckArea);
  // One screen area covers the three images just cleared.
  MarkDirty(area);
}

void KoikoiTable::ShowInstruction(Instruction kind) {
  if (kind == Instruction::kHide) {
    if (instructionLayer_.visible) {
      instructionLayer_.visible = false;
      MarkDirty(kInstructionStrip);
      if (list_) list_->Invalidate(&instructionLayer_, nullptr);
    }
    return;
  }
  const InstructionSpec* entry = nullptr;
  for (const InstructionSpec& s : kInstructions)
    if (s.kind == kind) entry = &s;
  // A kind without an entry changes nothing, and a picture already on show stays.
  if (!entry) return;
  // The place a shown picture leaves, which one larger than the strip can overrun.
  if (instructionLayer_.visible && list_) list_->Invalidate(&instructionLayer_, nullptr);
  // The last picture stays loaded, so switching the same instruction on and off reads no file. A
  // failed load is remembered as well and is not tried again until the other kind has been shown.
  if (instructionLoaded_ != kind) {
    LoadPicture(instruction_, entry->name, true);
    instructionLoaded_ = kind;
    instructionLayer_.SetSourceRect(nullptr);
  }
  const Rectangle& strip = kInstructionStrip;
  // Centres the picture in the strip: in a strip from 100 to 500, a picture 200 wide starts at 100
  // + 200 / 2 = 200. One larger than the strip gets a negative offset and sticks out on both
  // sides.
  const POINT at{strip.left + (strip.right - instruction_.Width() - strip.left) / 2,
                 strip.top + (strip.bottom - instruction_.Height() - strip.top) / 2};
  instructionLayer_.SetPosition(&at);
  instructionLayer_.visible = true;
  if (list_) list_->Invalidate(&instructionLayer_, nullptr);
  MarkDirty(strip);
}

void KoikoiTable::ShowCardGuide(const Rectangle& area, bool show) {
  const CImage& guide = Pic(TablePicture::kGuide);
  // The guide is centred over the area with its lower edge on the area's top: for an area from 100
  // to 160 and a guide 40 wide, x is 110. Hiding computes the same place again, so it needs the
  // area that was used to show it.
  const int x = area.left + (area.right - area.left - guide.Width()) / 2;
  const int y = area.top - guide.Height();
  if (show) {
    const POINT at{x, y};
    if (Is32(ButtonImage())) ButtonImage()->AlphaBlt(&guide, nullptr, &at);
  } else {
    ClearArea(ButtonImage(), Area(x, y, guide.Width(), guide.Height()));
  }
  MarkLayerDirty(&buttonLayer_, Area(x, y, guide.Width(), guide.Height()));
}
