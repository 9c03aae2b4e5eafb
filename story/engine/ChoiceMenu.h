// The choice menu of ".select": one layer over all its choices stacked
// (centred in the frame's width and in the top kChoiceAreaHeight rows),
// three pictures per choice (normal, under the cursor, pressed) with the
// caption drawn in, and one button per choice whose id "SELECT<n>" comes
// back through the engine's click handler. The choice made waits here until
// the state machine takes it; the labels the choices jump to stay with it.
//
// Main thread only. The menu owns its layer, pictures and buttons from
// BuildSelectMenu until DestroySelectMenu (or its own end); for that time
// the layer is in the display list (layerList) and the buttons in the GUI
// manager, a view that may be null and must outlive the menu. The pictures
// come from archive 4; the first one's size is every choice's.
#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class CImage;
class GUIComponent;
class GUIManager;
class Layer;

class ChoiceMenu {
 public:
  // The most choices one menu shows.
  static constexpr int kMaxChoices = 4;
  static constexpr int32_t kChoicePriority = 80000;
  // The captions: glyph size, and the colour (red 255, green 200, blue 200).
  static constexpr int kChoiceGlyphSize = 22;
  static constexpr uint32_t kChoiceTextColour = 0xC8C8FF;
  // The menu is centred in the frame's width and in this height.
  static constexpr int kChoiceAreaHeight = 410;

  ChoiceMenu();
  ~ChoiceMenu();
  ChoiceMenu(const ChoiceMenu&) = delete;
  ChoiceMenu& operator=(const ChoiceMenu&) = delete;

  void SetGUIManager(GUIManager* gui) { gui_ = gui; }
  // The labels the choices jump to, by choice; their count is not compared
  // with the texts' (a choice without a label is refused when chosen).
  void SetLabels(std::vector<std::string> labels) { labels_ = std::move(labels); }
  // One choice per text, at most kMaxChoices; a menu on show is destroyed
  // first. No choice is made yet, whatever the last menu left.
  void BuildSelectMenu(std::vector<std::string> texts);
  void DestroySelectMenu();
  // Hides or shows the menu; its buttons cannot be pressed while hidden.
  void SetShown(bool shown);
  // A button's id "SELECT<n>": choice n is made when the menu has it and can be seen.
  void Press(const std::string& id);
  // The choice made, which is then no longer made; -1 while none is.
  int TakeChoice();

  // Built and not destroyed yet (it may be hidden).
  bool Exists() const { return built_; }
  // The choice made, -1 while none is.
  int Chosen() const { return chosen_; }
  // The label of choice i; null for a choice without one.
  const std::string* Label(int i) const;
  Layer* GetLayer() const { return layer_.get(); }
  GUIComponent* Button(int i) const;

 private:
  GUIManager* gui_ = nullptr;
  std::vector<std::string> labels_;
  // The layer, its picture and each choice's pictures and button exist.
  bool built_ = false;
  int chosen_ = -1;
  std::unique_ptr<Layer> layer_;
  std::unique_ptr<CImage> image_;
  std::array<std::unique_ptr<CImage>, kMaxChoices> normal_, over_, pressed_;
  std::array<std::unique_ptr<GUIComponent>, kMaxChoices> buttons_;
};
