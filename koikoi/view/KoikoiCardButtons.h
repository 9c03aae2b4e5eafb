// The twenty card buttons "c00".."c19": 0..7 the player's hand slots, 8 + s
// field slot s for s = 0..11 (the outer field slots need no button: a card
// there is always alone in its month). Each hit rectangle is the slot point
// and the card size; "cardSelect.png" is the over and pressed image, no
// normal image; they draw into the table's button layer. All start disabled.
//
// The buttons own their components; the table and the GUI manager are views.
// Enabling or disabling redraws every component of the manager the buttons
// were added to. The destructor takes them out of that manager. Main thread only.
#pragma once
#include <array>
#include <memory>
#include <string>

#include "koikoi/game/KoikoiLayout.h"
#include "platform/Geometry.h"

class GUIComponent;
class GUIManager;
class KoikoiTable;

class KoikoiCardButtons {
 public:
  static constexpr int kCount = koikoi_layout::kButtonCount;
  static constexpr int kHandButtons = koikoi_layout::kHandButtons;
  static constexpr int kFirstFieldButton = koikoi_layout::kHandButtons;

  explicit KoikoiCardButtons(KoikoiTable& table);
  ~KoikoiCardButtons();
  KoikoiCardButtons(const KoikoiCardButtons&) = delete;
  KoikoiCardButtons& operator=(const KoikoiCardButtons&) = delete;

  // Adds all twenty to manager without drawing them; null does nothing.
  void AddTo(GUIManager* manager);
  // Takes them out of the manager they were added to.
  void Remove();

  // Buttons first..last (clipped to 0..19), then every component redrawn.
  void SetCardButtonsEnabled(int first, int last, bool enabled);
  void SetCardButtonEnabled(int i, bool enabled);
  void DisableHandButtons();
  // Buttons 0..n - 1 on.
  void EnableHandButtons(int n);
  void DisableFieldButtons();
  void EnableFieldButtons();
  void DisableCardButtons();

  static constexpr int kNone = -1;

  // "c00".."c19"; empty outside 0..19.
  static std::string ButtonID(int i);
  // The number of the button that carries this id, kNone for any other id.
  int NumberOf(const std::string& id) const;
  // The hit rectangle of button i (empty outside 0..19).
  Rectangle HitRect(int i) const;
  // Null outside 0..19.
  GUIComponent* Button(int i) const;
  bool IsEnabled(int i) const;

 private:
  void RedrawAll();

  KoikoiTable& table_;
  GUIManager* manager_ = nullptr;
  std::array<std::unique_ptr<GUIComponent>, kCount> buttons_;
};
