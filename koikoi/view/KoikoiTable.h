// The card table on screen: every picture of the table (loaded once from the
// "sys" archive), the sizes derived from them, the table's display-list
// layers, the spare card image, and the drawing operations with which the
// drawing layer and the panels put cards, numbers, names and marks on it.
// It is the drawing layer's table (KoikoiTableDrawing) itself.
//
// Pictures: a picture that cannot be loaded (or that is not a 32-bit colour
// picture) is the blank 800x600 picture the image loader leaves, and every
// size derived from it follows that picture. Every copy is clipped to both
// images, so no position or row reads or writes outside a picture.
//
// Drawing into a caller's image (the const operations) touches only that
// image; a null image draws nothing. The "OnTable" operations draw into the
// table layer's picture and mark the drawn rectangle dirty in the display
// list given to AddLayers; "OnLayer" ones do the same for the caller's layer.
// Cards are copied, not blended, except the selection frame.
//
// Ownership: the table owns its pictures and layers; the display list and a
// layer handed to an "OnLayer" operation are views. The layers are in the
// display list from AddLayers until RemoveLayers or the destructor. Main
// thread only.
#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "koikoi/game/KoikoiInstruction.h"
#include "koikoi/game/KoikoiTableDrawing.h"
#include "koikoi/rules/CFuda.h"
#include "platform/Geometry.h"
#include "koikoi/view/KoikoiPriority.h"
#include "platform/FrameSize.h"
#include "runtime/archive/ArchiveId.h"
#include "runtime/display/Layer.h"
#include "runtime/image/CImage.h"

class LayerList;

// The table's pictures, in the order of the name table in KoikoiTable.cpp.
enum class TablePicture {
  kCards,          // "card.png": 13 x 4 cells
  kSmallCards,     // "cards.png": 12 x 4 cells
  kCardSelect,     // "cardSelect.png"
  kOyaMark,        // "oyaMark.png"
  kGuide,          // "guide.png"
  kNumbers16,      // "kpNumbers16.png": 12 glyph rows
  kNumbers24,      // "kpNumbers24.png": 12 glyph rows
  kYakuNames,      // "kpYakuNames.png": 12 rows
  kPlayerNames,    // "kpNames.png": 12 rows
  kChaffCount,     // "kasufudaCount.png": 24 rows
  kYakuRed,        // "yakuRed.png": 12 rows
  kYakuBlue,       // "yakuBlue.png": 12 rows
  kMonth,          // "month.png": 12 rows
  kBackground,     // "koikoiBG.png"
  kNpcMask,        // "masknpc.png", blended into the background once
  kPlayerMask,     // "maskplayer.png"
  kCount
};

// The two number strips.
enum class NumberStrip { k16, k24 };

class KoikoiTable final : public KoikoiTableDrawing {
 public:
  // The archive the pictures come from ("sys").
  static constexpr int kArchive = ArchiveNumber(ArchiveId::kSystem);
  // The strip the instruction is centred in.
  static inline const Rectangle kInstructionStrip = Rectangle::At({8, 456}, {506 - 8, 498 - 456});
  static constexpr uint8_t kNpcMaskOpacity = 0x66;
  static constexpr int32_t kPlayerMaskOpacity = 128;
  // Glyph rows of a number strip.
  static constexpr int kMinusGlyph = 10;
  static constexpr int kUnitGlyph = 11;
  static constexpr int kStripGlyphs = 12;
  static constexpr int kMaxNumberWidth = 32;
  static constexpr int kMaxScore = 99999;

  // The one loader of the table's and the panels' pictures: an entry of the
  // "sys" archive that cannot be read, or that is not a 32-bit colour picture
  // (a grey one loads as 8-bit and draws nowhere), leaves the loader's blank
  // 800x600 picture, is named once in the debug output and answers false,
  // so that the caller's stand-in can take its place.
  static bool LoadPicture(CImage& image, const std::string& name, bool keepAlpha);

  // Loads every picture from the "sys" archive and builds the table's
  // images; nothing is registered with a display list yet.
  KoikoiTable();
  ~KoikoiTable() override;
  KoikoiTable(const KoikoiTable&) = delete;
  KoikoiTable& operator=(const KoikoiTable&) = delete;

  // Registers the background, player-mask, instruction, table, deck and
  // button layers with list (a view kept for marking dirty areas); null
  // keeps the table off screen but still drawable.
  void AddLayers(LayerList* list);
  void RemoveLayers();
  LayerList* DisplayList() const { return list_; }

  // --- sizes ---------------------------------------------------------------
  Point CardSize() const override { return cardSize_; }
  Point SmallCardSize() const override { return smallCardSize_; }
  // One glyph of a number strip, one row of the other strips.
  Point GlyphSize(NumberStrip strip) const;
  Point YakuNameSize() const { return yakuNameSize_; }
  Point PlayerNameSize() const { return playerNameSize_; }
  Point ChaffCountSize() const { return chaffCountSize_; }
  Point YakuMarkSize() const { return yakuMarkSize_; }
  Point MonthSize() const { return monthSize_; }

  // --- pictures and layers ---------------------------------------------------
  const CImage* Picture(TablePicture picture) const;
  // Null name for kCount.
  static const char* PictureName(TablePicture picture);
  Layer* BackgroundLayer() { return &backgroundLayer_; }
  Layer* PlayerMaskLayer() { return &playerMaskLayer_; }
  Layer* InstructionLayer() { return &instructionLayer_; }
  Layer* TableLayer() { return &tableLayer_; }
  Layer* DeckLayer() { return &deckLayer_; }
  Layer* ButtonLayer() { return &buttonLayer_; }
  // The table layer's picture (its alternate picture when it has one).
  CImage* TableImage() { return tableLayer_.Picture(); }
  CImage* ButtonImage() { return buttonLayer_.Picture(); }
  CImage* DeckImage() { return deckLayer_.Picture(); }
  const CImage& SpareCardImage() const { return spare_; }
  // Marks a rectangle of the screen dirty (nothing without a display list).
  void MarkDirty(const Rectangle& area) const;

  // --- cards into any image -------------------------------------------------
  // Shadow cell at (x + 2, y + 2), then the face (or the back when faceDown and
  // the card is not shown), then RGB halved over the card area when darken,
  // then the selection frame blended when selected.
  void DrawCard(CImage* image, int x, int y, const CFuda& card, bool darken, bool selected, bool faceDown,
                bool shadow) const;
  // DrawCard with shadow into the layer's picture, face down when faceDown or
  // when hidden and the card is not shown; marks the card area dirty.
  void DrawLayerCard(Layer* layer, bool hidden, const CFuda& card, int x, int y, bool darken, bool faceDown) const;
  // Transparent black over the card area (two pixels more each way with the shadow).
  void ClearCardArea(CImage* image, int x, int y, bool withShadow) const;
  void DrawSmallCard(CImage* image, int x, int y, const CFuda& card) const;

  // --- cards on the table ---------------------------------------------------
  void DrawCardOnTable(int x, int y, const CFuda& card, bool darken, bool selected, bool faceDown, bool shadow) override;
  void DrawTableCard(bool hidden, const CFuda& card, int x, int y, bool darken, bool faceDown) override;
  void ClearCardOnTable(int x, int y, bool withShadow) override;
  void DrawSmallCardOnTable(int x, int y, const CFuda& card) override;
  // Clears a full card area (no shadow) and marks all of it dirty.
  void ClearSmallCardOnTable(int x, int y);
  void DrawDeckCard(const CFuda& card) override;
  void ClearDeckCard() override;
  void SaveCardBackground(int x, int y);
  void RestoreCardBackground(int x, int y);

  // --- marks, names and numbers into any image ---------------------------------
  // Month 0 clears the row-sized area; months outside 0..12 do nothing.
  void DrawMonthLabel(CImage* image, int x, int y, int month, bool blend) const;
  // Rows outside the picture do nothing.
  void DrawYakuName(CImage* image, int x, int y, int row, bool blend) const;
  // Row 0 the player, the opponent number for an opponent.
  void DrawPlayerName(CImage* image, int x, int y, int row, bool blend) const;
  // Row count - 1 with its bottom-right corner at (x, y); counts below 1 and
  // rows past the picture draw nothing.
  void DrawChaffCount(CImage* image, int x, int y, int count, bool blend) const;
  // Row 0..11 copied; a negative row clears the row-sized area.
  void DrawYakuMark(CImage* image, int x, int y, int row, YakuMarkColour colour) const;
  // One glyph row (0..11); returns the advance (the strip width). A negative
  // glyph draws nothing and still advances; glyph 12 or more returns 0.
  int DrawDigit(CImage* image, NumberStrip strip, int x, int y, int glyph, bool blend) const;
  // printf "%[0]<width>d" of value, cut to its last width characters; blanks
  // advance without drawing. Returns the width drawn.
  int DrawNumber(CImage* image, NumberStrip strip, int x, int y, int value, int width, bool blankPad,
                 bool blend) const;
  int DrawNumber16(CImage* image, int x, int y, int value, int width, bool blankPad, bool blend) const;
  int DrawNumber24(CImage* image, int x, int y, int value, int width, bool blankPad, bool blend) const;
  // The unit glyph of the 16-pixel strip when size is 16, else the 24-pixel one.
  void DrawUnitGlyph(CImage* image, int x, int y, bool blend, int size) const;

  // --- into a layer's picture, with the dirty rectangle ------------------------
  void DrawPlayerNameOnLayer(Layer* layer, int x, int y, int row, bool blend) const;
  int DrawNumber16OnLayer(Layer* layer, int x, int y, int value, int width, bool blankPad, bool blend) const;
  int DrawNumber24OnLayer(Layer* layer, int x, int y, int value, int width, bool blankPad, bool blend) const;
  void DrawUnitGlyphOnLayer(Layer* layer, int x, int y, bool blend, int size) const;

  // --- on the table ------------------------------------------------------------
  void DrawOyaMark(int x, int y, bool show) override;
  void DrawMonthLabelOnTable(int x, int y, int month, bool blend) override;
  void DrawPlayerNameOnTable(int x, int y, int row, bool blend) override;
  void DrawChaffCountOnTable(int x, int y, int count, bool blend) override;
  void DrawYakuMarkOnTable(int x, int y, int row, YakuMarkColour colour) override;
  int DrawNumber16OnTable(int x, int y, int value, int width, bool blankPad, bool blend);
  int DrawNumber24OnTable(int x, int y, int value, int width, bool blankPad, bool blend);
  void DrawUnitGlyphOnTable(int x, int y, bool blend, int size);
  // The score (sign kept, at most 99999 in size) ends at x: it starts at
  // x - total, total = (digits + sign + withUnit) * size, which is returned.
  // The 24-pixel unit glyph follows the digits whatever size and withUnit
  // are; the game asks for size 24 with the unit only.
  int DrawScoreOnTable(int x, int y, int value, bool blend, bool withUnit, int size) override;

  // --- table-wide ----------------------------------------------------------------
  // Clears the screen area (none: the whole screen) in the table, button and
  // deck pictures (the deck's at its own place) and marks it dirty.
  void ClearTable() override;
  void ClearTable(const Rectangle& area) override;
  void ShowInstruction(Instruction kind) override;
  // The guide centred above the rectangle in the button layer, or its area cleared.
  void ShowCardGuide(const Rectangle& area, bool show) override;

 private:
  void LoadPictures();
  void DeriveSizes();
  void BuildImages();
  const CImage& Pic(TablePicture picture) const { return pictures_[static_cast<size_t>(picture)]; }
  const CImage& Strip(NumberStrip strip) const;
  void MarkLayerDirty(Layer* layer, const Rectangle& area) const;
  // Row row of a picture of rows of rowSize to (x, y); false when the row is
  // not in the picture.
  bool DrawRow(CImage* image, TablePicture picture, Point rowSize, int row, int x, int y, bool blend) const;

  std::array<CImage, static_cast<size_t>(TablePicture::kCount)> pictures_;
  Point cardSize_;
  Point smallCardSize_;
  Point glyph16Size_;
  Point glyph24Size_;
  Point yakuNameSize_;
  Point playerNameSize_;
  Point chaffCountSize_;
  Point yakuMarkSize_;
  Point monthSize_;

  CImage instruction_;
  // The picture in instruction_ (kHide: none yet).
  Instruction instructionLoaded_ = Instruction::kHide;
  CImage table_;
  CImage deck_;
  CImage buttons_;
  CImage spare_;

  Layer backgroundLayer_;
  Layer playerMaskLayer_;
  Layer instructionLayer_;
  Layer tableLayer_;
  Layer deckLayer_;
  Layer buttonLayer_;
  LayerList* list_ = nullptr;
};
