// The save and load screen: ten pages of ten slots over the running scene.
// Page 0 holds the automatic save (slot 0) and the quick saves; pages 1..9
// the screen's own saves (number page * 10 + slot). Each slot shows its
// thumbnail, the date of its ".sav", its comment (not on page 0) and its route
// icon; the newest quick save and the newest save of pages 1..9 are dated in
// blue. Save mode never reaches page 0.
//
// A click selects a slot, a double click or Enter confirms it; only a fresh
// confirmation counts (a press forgets an earlier double click, the arrow keys
// only select). Confirming in save mode asks for the comment and, over a used
// slot, whether to overwrite; cancelling either keeps the screen open and
// writes nothing. A confirmed choice fades the screen out; it is carried out
// when the scene driver deletes the screen, after its layer is gone: the
// current scene saves (with a thumbnail of the screen) or loads, and a failure
// is told in a message box.
//
// Slot heads are read with caps and comments drawn as plain text; a damaged
// head shows as damaged, a damaged thumbnail leaves its shadow box, a missing
// picture is replaced by a plain one and the page is built whole. Each of a
// slot's two files is opened once a fill; decoded thumbnails come from the
// program's picture cache (pictureCache, when there is one) while their file
// holds the same bytes.
// Main thread only; the scene driver owns the open screen.
#pragma once
#include <array>
#include <string>

#include "menus/overlays/SaveSlotReader.h"
#include "menus/overlays/SystemMenuOverlay.h"
#include "runtime/image/CImage.h"
#include "runtime/text/CTextDrawer.h"

class SaveLoadMenu : public SystemMenuOverlay {
 public:
  static constexpr int kSaveMode = 0;
  static constexpr int kLoadMode = 1;
  static constexpr int kPageCount = 10;
  static constexpr int kSlotCount = 10;

  // Items: the buttons and slot s as kSlotItem + s.
  static constexpr int kPreviousItem = 2;
  static constexpr int kNextItem = 3;
  static constexpr int kCloseItem = 4;
  static constexpr int kSlotItem = 100;

  static const RECT kSlotRects[kSlotCount];

  // Mode kLoadMode loads, any other value saves.
  explicit SaveLoadMenu(int mode);
  SaveLoadMenu();
  ~SaveLoadMenu() override;

  // Builds a page: re-reads every slot and clears the selection.
  void init(int page, int mode);
  // Fills one slot of the page (0..9) from its files: reads it and, where
  // what it shows changed, draws it afresh over the bare page (its frame
  // kept); a slot that shows the same as before is left as it stands.
  void initItem(int slot);

  int Mode() const { return mode_; }
  int Page() const { return page_; }
  int Selection() const { return selection_; }
  int NewestQuickSave() const { return newestQuick_; }
  int NewestRegularSave() const { return newestRegular_; }
  bool IsUsed(int slot) const { return slot >= 0 && slot < kSlotCount && slots_[slot].used; }
  bool IsDamaged(int slot) const { return slot >= 0 && slot < kSlotCount && slots_[slot].Damaged(); }
  // Empty for an empty or damaged slot.
  const std::string& SlotComment(int slot) const { return slots_[slot].head.comment; }
  // The comment as the slot shows it: plain characters, cut with "…" where
  // the slot's text area holds fewer.
  const std::string& ShownComment(int slot) const { return shown_[slot]; }
  bool IsChosen() const { return chosen_; }
  const std::string& ChosenSaveFile() const { return chosenSaveFile_; }
  const std::string& ChosenComment() const { return chosenComment_; }

 protected:
  bool OpenMouseAction(int x, int y, int button, bool moved) override;
  bool OpenKey(int virtualKey, LPARAM keyData) override;
  void mouseAction(int item) override;

 private:
  // Buttons first, then slots; 0 for none.
  int ItemAt(int x, int y) const;
  // The two steps of filling a slot: its files into slots_, then slots_ onto the canvas.
  void ReadSlot(int slot);
  void DrawSlot(int slot);
  // Whether the comment, printed below the date, stays inside the area.
  bool CommentFits(const std::string& date, const std::string& comment, const RECT& area);
  void DrawSlotBackground(int slot);
  // The page without its slots, put back in the slot's rectangle.
  void PutBackBareSlot(int slot);
  // Whether the slot's contents are what it was last drawn from.
  bool DrawnFromSame(int slot) const;
  // Blue for the newest quick and regular saves, else black.
  COLORREF DateColour(int slot) const;
  void DrawSlotFrame(int slot, bool on);
  void DrawButtons();
  // Selects the slot, moving the frame; never confirms.
  void Select(int slot);
  void Confirm(int slot);
  void CarryOutChoice();

  int mode_ = kLoadMode;
  int page_ = 0;
  int selection_ = -1;
  int newestQuick_ = -1;
  int newestRegular_ = -1;
  // The slot item last double-clicked or confirmed with Enter; 0 for none.
  int chosenItem_ = 0;
  bool chosen_ = false;
  std::string chosenSaveFile_;
  std::string chosenThumbnailFile_;
  std::string chosenComment_;
  // What each slot of the page read from its files; its thumbnail may be
  // shared with the program's picture cache.
  std::array<SaveSlotContents, kSlotCount> slots_;
  std::array<std::string, kSlotCount> shown_;
  // What each slot was last drawn from: its contents, the thumbnail kept
  // alive (a picture handed out is never changed) and its date's colour.
  struct Drawn {
    bool valid = false;
    SaveSlotContents contents;
    COLORREF colour = 0;
  };
  std::array<Drawn, kSlotCount> drawn_;
  bool layerSetUp_ = false;
  CImage background_;

  CImage title_;
  CImage pageLabel_;
  CImage quickNumbers_;
  CImage icons_;
  CImage selectFrame_;
  CImage buttons_;
  CImage notSaved_;
  CImage shadow_;
  bool fontReady_ = false;
  CTextDrawer text_;
  // Where CommentFits prints: the size of a slot's text area.
  CImage measure_;
};
