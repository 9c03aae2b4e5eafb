/*
 * Paints one page of ten save slots onto a canvas, moves a selection over it and records a choice
 * that is carried out in the destructor. init reads the files into slots_, draws them with
 * DrawSlot and takes a clean copy; DrawSlotFrame and DrawButtons restore from that copy before
 * they put a mark on top. Keys end in mouseAction, Select or init, and Confirm stores the paths
 * and comment, sets chosen_ and closes. canvas_ and clean_ have to stay in step: a slot redrawn
 * later must be copied into clean_, or the next frame move brings back its old picture.
 */
#include "menus/overlays/SaveLoadMenu.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "menus/overlays/FindNewestSave.h"
#include "menus/overlays/SaveFileNames.h"
#include "menus/overlays/SaveSlotHeader.h"
#include "menus/overlays/SaveSlotText.h"
#include "menus/overlays/dlgSaveComment.h"
#include "platform/DebugOutput.h"
#include "runtime/archive/ArchiveId.h"
#include "runtime/base/MessageBox.h"
#include "runtime/base/StringTable.h"
#include "runtime/base/quillmoFDConstants.h"
#include "runtime/display/LayerList.h"
#include "runtime/image/PictureCache.h"
#include "runtime/scene/SaveThumbnail.h"
#include "runtime/scene/Scene.h"
#include "runtime/scene/SceneDriver.h"
#include "runtime/stores/Parameters.h"

// Slots 0 to 4 run down the left column and 5 to 9 down the right, in rows 106 pixels apart, so
// slot 7 starts at (425, 239). The keyboard tables below depend on this order.
const RECT SaveLoadMenu::kSlotRects[kSlotCount] = {
    {31, 27, 375, 126},  {31, 133, 375, 231},  {31, 239, 375, 337},  {31, 345, 375, 443},  {31, 451, 375, 549},
    {425, 27, 769, 126}, {425, 133, 769, 231}, {425, 239, 769, 337}, {425, 345, 769, 443}, {425, 451, 769, 549},
};

namespace {

constexpr ArchiveId kSystemArchive = ArchiveId::kSystem;

// Pictures of the screen and the sizes their plain stand-ins take.
struct Picture {
  const char* name;
  int width, height;
};
constexpr Picture kBase0{"saveloadBase0.png", 800, 600};
constexpr Picture kBase{"saveloadBase.png", 800, 600};
constexpr Picture kSaveTitle{"saveloadSave.png", 200, 40};
constexpr Picture kLoadTitle{"saveloadLoad.png", 200, 40};
constexpr Picture kSelectFrame{"saveloadSelect.png", 344, 99};
constexpr Picture kButtons{"saveloadButtons.png", 339, 28};
constexpr Picture kIcons{"saveloadIcons.png", 160, 40};
constexpr Picture kQuickNumbers{"quicksaveNumbers.png", 90, 198};
constexpr Picture kNotSaved{"notsaved.png", 100, 75};
constexpr const char* kPageLabelFormat = "saveload_Page%d.png";
constexpr int kPageLabelWidth = 120, kPageLabelHeight = 32;

// Where things go on the screen.
constexpr POINT kTitleBottomLeft{0, 600};
constexpr POINT kPageLabelBottomRight{370, 592};
constexpr POINT kButtonsAt{431, 562};
constexpr RECT kButtonsArea{431, 562, 770, 590};
// The two parts are in the button picture's own coordinates, the three hit areas in the screen's:
// the next part at x 130 lands at 431 + 130 = 561.
constexpr RECT kPreviousPart{0, 0, 120, 28};
constexpr RECT kNextPart{130, 0, 250, 28};
constexpr RECT kPreviousHit{431, 562, 544, 590};
constexpr RECT kNextHit{562, 562, 694, 590};
constexpr RECT kCloseHit{700, 562, 770, 590};

// Within a slot, from its top-left corner.
constexpr POINT kThumbnailOffset{12, 12};
constexpr POINT kShadowOffset{16, 16};
constexpr int kTextOffsetX = 128;
constexpr POINT kQuickLabelOffset{161, 59};
constexpr POINT kRouteIconOffset{298, 2};
// The label strip has a row for each slot, 18 high with a gap of 2: row 9 runs from 180 to 198,
// the height given for kQuickNumbers.
constexpr int kQuickLabelStep = 20, kQuickLabelHeight = 18;
constexpr int kQuickLabelOpacity = 128;
constexpr int kRouteIconSize = 40;
constexpr int kShadowAlpha = 128;

constexpr int kDateFontSize = 20, kDateRubySize = 10;
constexpr COLORREF kNewestColour = RGB(0, 0, 0xFF);
constexpr COLORREF kTextColour = RGB(0, 0, 0);
constexpr COLORREF kPlainBackground = RGB(0x20, 0x1C, 0x30);
const char* const kDamagedText = "このセーブデータは壊れています";

// Keyboard walks: Left and Right in reading order (0, 5, 1, 6 ...), Up and
// Down within the column, all wrapping.
constexpr int kLeftOf[10] = {9, 5, 6, 7, 8, 0, 1, 2, 3, 4};
// Indexed by the current slot and the inverse of kLeftOf: right from 4 is 9 and right from 9 wraps
// to 0, while left from 0 is 9 again. A change to one table needs the matching change in the
// other.
constexpr int kRightOf[10] = {5, 6, 7, 8, 9, 1, 2, 3, 4, 0};
constexpr int kAbove[10] = {4, 0, 1, 2, 3, 9, 5, 6, 7, 8};
constexpr int kBelow[10] = {1, 2, 3, 4, 0, 6, 7, 8, 9, 5};

// Whether two thumbnails put down the same pixels. Without a cache every
// fill decodes a fresh picture, so the same one comes back as another object.
bool SameThumbnail(const CImage* a, const CImage* b) {
  // Two empty pointers also count as the same, so a slot that still has no thumbnail is not
  // redrawn for it.
  if (a == b) return true;
  if (a == nullptr || b == nullptr || !a->IsValid() || !b->IsValid()) return false;
  // The sizes are compared before the bytes, so memcmp runs only over buffers of equal length.
  return a->Width() == b->Width() && a->Height() == b->Height() && a->BitsPerPixel() == b->BitsPerPixel() &&
         a->Pitch() == b->Pitch() && a->Size() == b->Size() && std::memcmp(a->Bits(), b->Bits(), a->Size()) == 0;
}

// A missing picture becomes a plain one of its usual size: opaque for the
// background, see-through for the rest, so the page is still built whole.
void LoadPicture(CImage& image, const char* name, int width, int height, bool alpha) {
  if (image.Load(kSystemArchive, name, alpha) && image.IsValid()) return;
  DebugPrintf("SaveLoadMenu : %s load failed.\n", name);
  // 32 bits per pixel, as PutBackBareSlot copies only a background of that depth.
  image.Create(width, height, 32);
  if (alpha)
    image.FillRect(nullptr, 0, 0);
  else
    image.FillRect(nullptr, kPlainBackground, 255);
}
void LoadPicture(CImage& image, const Picture& p, bool alpha) { LoadPicture(image, p.name, p.width, p.height, alpha); }

}  // namespace

SaveLoadMenu::SaveLoadMenu() : SaveLoadMenu(kLoadMode) {}

// The newest saves are looked up once here and kept for the life of the screen; turning a page
// does not search again.
SaveLoadMenu::SaveLoadMenu(int mode) {
  mode_ = mode == kLoadMode ? kLoadMode : kSaveMode;
  int64_t quickTime = 0, regularTime = 0;
  newestQuick_ = FindNewestSave(-1, 0, 0, &quickTime);
  newestRegular_ = FindNewestSave(-1, 1, 9, &regularTime);
  int page = 0;
  if (mode_ == kLoadMode) {
    // Load mode opens on the page of the newest save: number 37 gives page 3, a quick save gives
    // page 0. Equal times favour the regular save, and a negative number, meaning none, opens page
    // 0.
    const int newest = regularTime >= quickTime ? newestRegular_ : newestQuick_;
    page = std::clamp(newest < 0 ? 0 : newest / 10, 0, kPageCount - 1);
  } else {
    const int stored = parameters != nullptr ? parameters->GetLastSavePageNumber() : 1;
    // Page 0 is not open to save mode, so a stored 0 becomes 1; without parameters the screen
    // starts on 1 as well.
    page = std::clamp(stored, 1, kPageCount - 1);
    // The settings reader already narrows what the file holds (12 reads as
    // 9), so only writing back every time puts the corrected page in the file.
    if (parameters != nullptr) parameters->SetLastSavePageNumber(page);
  }
  // Comes after the two lookups, because DateColour reads their results while init draws the
  // slots.
  init(page, mode_);
}

SaveLoadMenu::~SaveLoadMenu() {
  // The scene hears of the close and the layer is gone before the choice is
  // carried out, so the thumbnail shows the scene alone.
  LeaveScene();
  CarryOutChoice();
}

void SaveLoadMenu::CarryOutChoice() {
  // Closing without a confirmed slot leaves chosen_ false, and then nothing is saved or loaded.
  if (!chosen_ || currentScene == nullptr) return;
  if (mode_ == kLoadMode) {
    if (!currentScene->LoadGame(chosenSaveFile_)) ShowMessageBox(IDS_LOAD_FAILED, MB_OK | MB_ICONWARNING);
  } else {
    if (!SaveWithThumbnail(chosenSaveFile_, chosenThumbnailFile_, chosenComment_, -1))
      ShowMessageBox(IDS_SAVE_FAILED, MB_OK | MB_ICONWARNING);
  }
}

// Serves both the first build and each page turn. The order matters: state is reset, slots are
// read and drawn, the clean copy is taken, and only then do the label and buttons go on.
void SaveLoadMenu::init(int page, int mode) {
  DebugPrintf("SaveLoadMenu::init( page=%d, mode=%d ) is called. save dir=%s\n", page, mode,
              quillmoFDConstants::SaveDirectory.c_str());
  mode_ = mode;
  // Set before the slots are read: ReadSlot, DrawSlot and DateColour all work out the save number
  // from page_.
  page_ = page;
  closeRequested_ = false;
  finished_ = false;
  lastPress_ = hovered_ = pressed_ = 0;
  // Item numbers are the same on each page, so a double click left over from slot 3 of the old
  // page would otherwise confirm slot 3 of the new one.
  chosenItem_ = 0;
  selection_ = -1;
  std::string line;
  for (int s = 0; s < kSlotCount; ++s) {
    ReadSlot(s);
    line += slots_[s].used ? "O " : "X ";
  }
  DebugPrintf("%s\n", line.c_str());

  LoadPicture(background_, page_ == 0 ? kBase0 : kBase, false);
  BuildCanvas(background_);
  LoadPicture(title_, mode_ == kLoadMode ? kLoadTitle : kSaveTitle, true);
  // Placed by its bottom edge, so a title of another height still stands on the screen's lower
  // border; one 40 high starts at y 560.
  const POINT titleAt{kTitleBottomLeft.x, kTitleBottomLeft.y - title_.Height()};
  canvas_.AlphaBlt(&title_, nullptr, &titleAt);
  // The clean copy matches the canvas until the slots are filled, so a slot can be put back from it.
  clean_.AlphaBlt(&title_, nullptr, &titleAt);
  LoadPicture(selectFrame_, kSelectFrame, true);
  LoadPicture(buttons_, kButtons, true);
  // Blanks the button that leads nowhere, by the same limits as mouseAction. The picture is loaded
  // afresh on each init, so a blanked button returns once the page changes.
  if (page_ == 0 || (page_ == 1 && mode_ == kSaveMode)) buttons_.FillRect(&kPreviousPart, RGB(0, 0, 0xFF), 0);
  if (page_ >= kPageCount - 1) buttons_.FillRect(&kNextPart, RGB(0, 0, 0xFF), 0);
  LoadPicture(icons_, kIcons, true);
  char label[32];
  std::snprintf(label, sizeof label, kPageLabelFormat, page_);
  LoadPicture(pageLabel_, label, kPageLabelWidth, kPageLabelHeight, true);
  if (page_ == 0) LoadPicture(quickNumbers_, kQuickNumbers, true);
  LoadPicture(notSaved_, kNotSaved, true);

  // The drawer's wipe picture is the canvas itself: it is never cleared.
  text_.SetImages(&canvas_, nullptr, false);
  for (int s = 0; s < kSlotCount; ++s) DrawSlot(s);
  // Taken after the slots and before the label, buttons and frames, so restoring a region gives
  // the page without those marks.
  TakeCleanCopy();
  // The layer is added once; later pages reuse it and only ask for a repaint.
  if (!layerSetUp_) {
    AddLayer();
    layerSetUp_ = true;
  } else {
    InvalidateLayer();
  }
  DrawMark(pageLabel_, kPageLabelBottomRight.x - pageLabel_.Width(), kPageLabelBottomRight.y - pageLabel_.Height());
  DrawButtons();
  for (int s = 0; s < kSlotCount; ++s) DrawSlotFrame(s, false);
}

// Draws the picture side of a slot: the "not saved" picture for an unused one, otherwise the
// shadow and then the thumbnail over it. It blends onto what is there, so the slot must be bare
// beforehand.
void SaveLoadMenu::DrawSlotBackground(int s) {
  const RECT& r = kSlotRects[s];
  const RECT thumbArea{r.left + kThumbnailOffset.x, r.top + kThumbnailOffset.y,
                       r.left + kThumbnailOffset.x + kThumbnailWidth, r.top + kThumbnailOffset.y + kThumbnailHeight};
  if (!slots_[s].used) {
    // Cut to the thumbnail's size, so a larger picture does not spill into the text.
    const RECT part{0, 0, std::min(notSaved_.Width(), kThumbnailWidth), std::min(notSaved_.Height(), kThumbnailHeight)};
    const POINT at{thumbArea.left, thumbArea.top};
    canvas_.AlphaBlt(&notSaved_, &part, &at);
    return;
  }
  // Made on first need and then shared by all slots and pages.
  if (!shadow_.IsValid()) {
    shadow_.Create(kThumbnailWidth, kThumbnailHeight, 32);
    shadow_.FillRect(nullptr, 0, kShadowAlpha);
  }
  const POINT shadowAt{r.left + kShadowOffset.x, r.top + kShadowOffset.y};
  // A thumbnail that does not decode leaves the shadow box alone.
  const CImage* thumbnail = slots_[s].thumbnail.get();
  // A smaller thumbnail would leave part of the shadow box uncovered, so it takes the other branch
  // and gets the whole shadow.
  if (thumbnail && thumbnail->Width() >= kThumbnailWidth && thumbnail->Height() >= kThumbnailHeight) {
    // A whole opaque thumbnail covers the shadow but for its right and bottom edges.
    const int dx = kShadowOffset.x - kThumbnailOffset.x, dy = kShadowOffset.y - kThumbnailOffset.y;
    // With the offset of 4 pixels, the right strip is 4 wide and full height, and the bottom strip
    // stops 4 short of the right edge. The corner belongs to one strip only; blended twice it
    // would come out darker.
    const RECT right{kThumbnailWidth - dx, 0, kThumbnailWidth, kThumbnailHeight};
    const RECT bottom{0, kThumbnailHeight - dy, kThumbnailWidth - dx, kThumbnailHeight};
    const POINT rightAt{shadowAt.x + right.left, shadowAt.y}, bottomAt{shadowAt.x, shadowAt.y + bottom.top};
    canvas_.AlphaBlt(&shadow_, &right, &rightAt);
    canvas_.AlphaBlt(&shadow_, &bottom, &bottomAt);
  } else {
    canvas_.AlphaBlt(&shadow_, nullptr, &shadowAt);
  }
  if (thumbnail) {
    // Read opaque: a copy puts down what blending would.
    const RECT part{0, 0, std::min(thumbnail->Width(), kThumbnailWidth), std::min(thumbnail->Height(), kThumbnailHeight)};
    canvas_.Blt(thumbnail, &part, thumbArea.left, thumbArea.top);
  }
}

void SaveLoadMenu::initItem(int s) {
  if (s < 0 || s >= kSlotCount) return;
  ReadSlot(s);
  // drawn_ still describes the last drawing while slots_ holds the new reading, so this test has
  // to come before DrawSlot updates drawn_.
  if (DrawnFromSame(s)) return;
  // The shadow and text blend with what lies under them, so drawing over the old slot would mix
  // the two.
  PutBackBareSlot(s);
  DrawSlot(s);
  // The clean copy takes the new slot, so that its frame is put back over it.
  const RECT& r = kSlotRects[s];
  clean_.Blt(&canvas_, &r, r.left, r.top);
  // Put on after the copy into clean_, otherwise the frame would become part of the page and could
  // not be taken off.
  if (s == selection_) DrawMark(selectFrame_, r.left, r.top);
  if (added_ && layerList != nullptr) layerList->Invalidate(&layer_, &r);
}

// Compares what DrawSlot puts on the canvas. The save id is left out because it is not drawn; a
// field that becomes visible later has to be added here, or its changes will not show.
bool SaveLoadMenu::DrawnFromSame(int s) const {
  const Drawn& d = drawn_[s];
  const SaveSlotContents& now = slots_[s];
  return d.valid && d.contents.used == now.used && d.contents.saveOpened == now.saveOpened &&
         SameThumbnail(d.contents.thumbnail.get(), now.thumbnail.get()) && d.contents.date == now.date &&
         d.contents.head.damaged == now.head.damaged && d.contents.head.route == now.head.route &&
         d.contents.head.comment == now.head.comment && d.colour == DateColour(s);
}

void SaveLoadMenu::PutBackBareSlot(int s) {
  // As BuildCanvas and init lay the page: black, the background, the title.
  const RECT& r = kSlotRects[s];
  // A background that is too small or of another depth would leave old pixels in the slot, so the
  // rectangle is blacked out first in that case.
  const bool covers = background_.IsValid() && background_.BitsPerPixel() == 32 && background_.Width() >= r.right &&
                      background_.Height() >= r.bottom;
  if (!covers) canvas_.FillRect(&r, RGB(0, 0, 0), 255);
  if (background_.IsValid() && background_.BitsPerPixel() == 32) canvas_.Blt(&background_, &r, r.left, r.top);
  const RECT title{kTitleBottomLeft.x, kTitleBottomLeft.y - title_.Height(), kTitleBottomLeft.x + title_.Width(),
                   kTitleBottomLeft.y};
  // The part of the title that reaches into the slot, empty for a title 40 high, since that starts
  // at y 560 and the slots end at 549. One 200 wide and 60 high would start at 540 and share (31,
  // 540) to (200, 549) with slot 4, restored from (31, 0) to (200, 9) of the title.
  const RECT over{std::max(r.left, title.left), std::max(r.top, title.top), std::min(r.right, title.right),
                  std::min(r.bottom, title.bottom)};
  if (over.left < over.right && over.top < over.bottom) {
    const RECT part{over.left - title.left, over.top - title.top, over.right - title.left, over.bottom - title.top};
    const POINT at{over.left, over.top};
    canvas_.AlphaBlt(&title_, &part, &at);
  }
}

void SaveLoadMenu::ReadSlot(int s) {
  slots_[s] = ReadSaveSlot(page_, s, pictureCache);
  if (!slots_[s].saveOpened) {
    std::string path;
    // The path is built only for the log line.
    MakeSaveFilePath(page_, s, path);
    DebugPrintf("SaveLoadMenu::initItem() : %s open failed.\n", path.c_str());
  }
}

// Draws slots_[s] without touching its files, from back to front: picture, quick label, text,
// route icon. Finally it records in drawn_ what was used, for DrawnFromSame to compare.
void SaveLoadMenu::DrawSlot(int s) {
  DrawSlotBackground(s);
  const SaveSlotContents& slot = slots_[s];
  const RECT& r = kSlotRects[s];
  std::string comment;
  int route = 0;
  // Tested first, so a damaged slot shows the notice on page 0 too, and keeps route 0, which draws
  // no icon.
  if (slot.Damaged()) {
    comment = kDamagedText;
  } else if (slot.saveOpened) {
    route = slot.head.route;
    if (page_ == 0) {
      // Slot 3 takes the strip from y 60 to 78.
      const RECT row{0, kQuickLabelStep * s, quickNumbers_.Width(), kQuickLabelStep * s + kQuickLabelHeight};
      const POINT at{r.left + kQuickLabelOffset.x, r.top + kQuickLabelOffset.y};
      canvas_.AlphaBltOpacity(&quickNumbers_, &row, &at, kQuickLabelOpacity);
    } else {
      comment = PlainSlotText(slot.head.comment);
    }
  }

  // Starts right of the thumbnail: for slot 0 it runs from x 159 to 375, 216 wide.
  const RECT textArea{r.left + kTextOffsetX, r.top, r.right, r.bottom};
  // Opening the faces is the costly part of a size change; the size never changes here.
  if (!fontReady_) {
    text_.SetFontSize(kDateFontSize, kDateRubySize);
    fontReady_ = true;
  }
  text_.SetFlag(true);
  text_.SetShadow(false);
  // Measured with the same drawer and font settings as the real print, so those must be set before
  // this.
  if (!comment.empty())
    comment = CutToFit(comment, [&](const std::string& c) { return CommentFits(slot.date, c, textArea); });
  shown_[s] = comment;
  // Has to follow the cutting, because CommentFits points text_ at measure_; without this the text
  // would land there and not on the page.
  text_.SetDestination(&canvas_, &textArea);
  text_.SetColor(DateColour(s));
  text_.SetText(slot.date);
  text_.Print(true, false, nullptr, false);
  if (!comment.empty()) {
    text_.NewLine();
    text_.SetText(comment);
    text_.Print(true, false, nullptr, false);
  }
  // The route is read from the file and may hold any number, so only the four cells of the icon
  // strip are accepted. Route 3 takes x 80 to 120.
  if (route >= 1 && route <= 4) {
    const RECT cell{kRouteIconSize * (route - 1), 0, kRouteIconSize * route, kRouteIconSize};
    const POINT at{r.left + kRouteIconOffset.x, r.top + kRouteIconOffset.y};
    canvas_.AlphaBlt(&icons_, &cell, &at);
  }
  // The copy shares the thumbnail through its pointer; the pixels are not duplicated.
  drawn_[s] = Drawn{true, slot, DateColour(s)};
}

COLORREF SaveLoadMenu::DateColour(int s) const {
  const int number = page_ * 10 + s;
  // Page 3, slot 7 is compared as 37. A newest number of -1 matches no slot, as slot numbers run
  // from 0 to 99.
  return number == newestQuick_ || number == newestRegular_ ? kNewestColour : kTextColour;
}

bool SaveLoadMenu::CommentFits(const std::string& date, const std::string& comment, const RECT& area) {
  const int w = area.right - area.left, h = area.bottom - area.top;
  // Slots differ by a pixel in height (slot 0 has 99, slot 1 has 98), so the picture is made again
  // when the size changes. Earlier trials may stay in it, since only the pen position is read.
  if (measure_.Width() != w || measure_.Height() != h) measure_.Create(w, h, 32);
  // The same lines as on the canvas, from the area's corner: they break alike.
  const RECT local{0, 0, w, h};
  text_.SetDestination(&measure_, &local);
  text_.SetText(date);
  text_.Print(true, false, nullptr, false);
  text_.NewLine();
  text_.SetText(comment);
  text_.Print(true, false, nullptr, false);
  // The last line has to end inside the area: a pen at 80 with a line height of 20 gives 100, too
  // much for slot 1 with its 98.
  return text_.GetPenY() + text_.GetLineHeight() <= h;
}

void SaveLoadMenu::DrawSlotFrame(int s, bool on) {
  if (s < 0 || s >= kSlotCount) return;
  const RECT& r = kSlotRects[s];
  // Restoring alone removes the frame; drawing it also starts from here, so repeated selection
  // does not blend frame over frame.
  RestoreRegion(&r);
  if (on) DrawMark(selectFrame_, r.left, r.top);
}

void SaveLoadMenu::DrawButtons() {
  RestoreRegion(&kButtonsArea);
  DrawMark(buttons_, kButtonsAt.x, kButtonsAt.y);
}

int SaveLoadMenu::ItemAt(int x, int y) const {
  // A blanked button still answers here; mouseAction's page limits make it do nothing.
  if (kPreviousHit.Contains(x, y)) return kPreviousItem;
  if (kNextHit.Contains(x, y)) return kNextItem;
  if (kCloseHit.Contains(x, y)) return kCloseItem;
  for (int s = 0; s < kSlotCount; ++s)
    if (kSlotRects[s].Contains(x, y)) return kSlotItem + s;
  return 0;
}

bool SaveLoadMenu::OpenMouseAction(int x, int y, int button, bool) {
  const int item = ItemAt(x, y);
  if (button != lastPress_) {
    // Only the press of a double click arms a slot; a fresh press, or a
    // release away from the pressed item, forgets an earlier one.
    if (button == 2) {
      // Arms the item only. Confirm runs once mouseAction is called with this same item.
      chosenItem_ = item;
      DebugPrintf("doubleclick : %d\n", item);
    } else if (button == 1 || pressed_ != item) {
      chosenItem_ = 0;
    }
  }
  // Called last, so the tests above see lastPress_ and pressed_ as the previous event left them.
  return ClickRule(item, button);
}

void SaveLoadMenu::Select(int s) {
  DebugPrintf("select=%d\n", s);
  // The old frame goes first and selection_ changes last, as the old index is needed to erase it.
  // Selecting the same slot again just redraws its frame.
  if (selection_ >= 0) {
    DebugPrintf("\t枠消去\n");
    DrawSlotFrame(selection_, false);
  }
  DebugPrintf("\t枠描画\n");
  DrawSlotFrame(s, true);
  selection_ = s;
}

void SaveLoadMenu::mouseAction(int item) {
  DebugPrintf("SaveLoadMenu::mouseAction( %d ) is called.\n", item);
  if (item == kPreviousItem) {
    // Turning the page rebuilds it through init, which also drops the selection.
    if (page_ > (mode_ == kLoadMode ? 0 : 1)) init(page_ - 1, mode_);
  } else if (item == kNextItem) {
    if (page_ < kPageCount - 1) init(page_ + 1, mode_);
  } else if (item == kCloseItem) {
    Close();
  } else if (item >= kSlotItem && item < kSlotItem + kSlotCount) {
    const int s = item - kSlotItem;
    Select(s);
    // A single click ends here with the slot selected; it goes on only if a double click or Enter
    // armed this very item.
    if (chosenItem_ != item) return;
    Confirm(s);
  }
}

void SaveLoadMenu::Confirm(int s) {
  // An empty slot has nothing to load; in save mode it is a valid target.
  if (mode_ == kLoadMode && !slots_[s].used) return;
  // Disarmed before the dialogs, so after a cancel the next single click only selects.
  chosenItem_ = 0;
  std::string save, thumbnail;
  MakeSaveFilePath(page_, s, save);
  MakeThumbnailFilePath(page_, s, thumbnail);
  std::string comment = "sample comment.";
  if (mode_ == kSaveMode) {
    // The dialog starts from the slot's present comment, which is empty for an empty or damaged
    // slot.
    comment = slots_[s].head.comment;
    if (!dlgSaveComment(comment)) return;
    // The second button, No, is the default, so pressing Enter straight away does not overwrite.
    if (slots_[s].used && ShowMessageBox(IDS_CONFIRM_OVERWRITE, MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) != IDYES) return;
  }
  // Stored only once both questions are answered, so a cancel leaves no half-made choice. The
  // destructor uses these copies.
  chosenSaveFile_ = save;
  chosenThumbnailFile_ = thumbnail;
  chosenComment_ = comment;
  // Load mode stores its page too, possibly 0, which the constructor raises to 1 when the screen
  // next opens for saving.
  if (parameters != nullptr) parameters->SetLastSavePageNumber(page_);
  chosen_ = true;
  Close();
}

bool SaveLoadMenu::OpenKey(int virtualKey, LPARAM) {
  switch (virtualKey) {
    case VK_RETURN:
      if (selection_ < 0) return false;
      // Arms the selected slot and passes the same item on, so the check in mouseAction succeeds
      // at once, as after a double click.
      chosenItem_ = kSlotItem + selection_;
      mouseAction(chosenItem_);
      return true;
    case VK_ESCAPE:
      mouseAction(kCloseItem);
      return true;
    case VK_PRIOR:
      mouseAction(kPreviousItem);
      return true;
    case VK_NEXT:
      mouseAction(kNextItem);
      return true;
    case VK_END:
      if (page_ >= kPageCount - 1) return false;
      init(kPageCount - 1, mode_);
      return true;
    case VK_HOME: {
      // The same lower limit as in mouseAction: save mode starts at page 1.
      const int first = mode_ == kLoadMode ? 0 : 1;
      if (page_ == first) return false;
      init(first, mode_);
      return true;
    }
    case VK_LEFT:
    case VK_RIGHT:
    case VK_UP:
    case VK_DOWN: {
      chosenItem_ = 0;
      int next = 0;
      if (selection_ < 0) {
        // With nothing selected yet, Left and Up enter at the last slot, Right and Down at the
        // first.
        next = virtualKey == VK_LEFT || virtualKey == VK_UP ? 9 : 0;
      } else if (virtualKey == VK_LEFT) {
        DebugPrintf("LEFT prevSelect=%d\n", selection_);
        next = kLeftOf[selection_];
      } else if (virtualKey == VK_RIGHT) {
        DebugPrintf("RIGHT prevSelect=%d\n", selection_);
        next = kRightOf[selection_];
      } else {
        next = virtualKey == VK_UP ? kAbove[selection_] : kBelow[selection_];
      }
      DebugPrintf("SaveLoadMenu::mouseAction( %d ) is called.\n", kSlotItem + next);
      // Goes to Select directly and not through mouseAction, so an arrow key cannot confirm.
      Select(next);
      return true;
    }
    default:
      return false;
  }
}
