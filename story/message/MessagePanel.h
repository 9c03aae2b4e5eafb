// The message window of a story: the panel pictures on two display-list
// layers (priority 50010, the second 50011 for the buttons), a name drawer for
// the speaker and a text drawer that types the message into the panel
// picture, the pause marks, the speaker-name strip and the five buttons of
// the small window.
//
// Modes (PanelMode): none, window at the bottom, full-screen page, black
// bands at the top and the bottom, small window with buttons; what each
// shows and how it takes a message is its row of kModeLayouts. A change of mode
// has two phases: SetMode builds the new layers and pictures at opacity 0
// next to the current ones, FadeStep cross-fades them, CompleteModeChange
// frees the old ones and re-targets the drawers. Until then messages go to
// the current (old) picture. An unknown mode is refused by SetMode before
// anything is built or freed.
//
// Main thread only. The panel owns its layers, pictures and buttons; the
// layers live in the global display list (layerList) while they exist, the
// buttons in the GUI manager until destroy. The engine is reached only
// through its query (speaker key, clearing flag), the text drawer's hooks
// and the lip-sync stop it hands in; all three are views and may be null.
// Pictures come from archive 4; a picture that cannot be loaded leaves an
// empty one, and the panel still works.
#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/Win32Types.h"
#include "runtime/gui/GUIComponent.h"
#include "runtime/gui/GUIListener.h"
#include "runtime/image/CImage.h"
#include "runtime/text/CTextDrawer.h"
#include "story/message/StoryColor.h"
#include "story/script/PanelMode.h"

class GUIManager;
class Layer;
class ScriptEngineQuery;
class TextDrawerHooks;

class MessagePanel : public GUIListener {
 public:
  static constexpr int kButtonCount = 5;
  static constexpr int32_t kPanelPriority = 50010;
  static constexpr int32_t kButtonBoxPriority = 50011;
  static constexpr int kDefaultFadeStep = 16;
  // GetSpeakerDisplay's results.
  enum SpeakerDisplay : int { kSpeakerShown = 0, kSpeakerHidden = 1, kSpeakerNone = 2 };

  MessagePanel();
  MessagePanel(ScriptEngineQuery* engine, TextDrawerHooks* hooks, GUIManager* guiManager);
  ~MessagePanel() override;
  MessagePanel(const MessagePanel&) = delete;
  MessagePanel& operator=(const MessagePanel&) = delete;

  void HandleMouseOver(const std::string&) override {}
  void HandleMouseLeave(const std::string&) override {}
  void HandleMouseClicked(const std::string& id) override;

  // destroy, the engine, the GUI manager, Init.
  virtual void Setup(ScriptEngineQuery* engine, TextDrawerHooks* hooks, GUIManager* guiManager);
  // False when mode is the current one (the step is still taken) or not a
  // known mode (nothing changes); otherwise builds the new mode's layers at
  // opacity 0 and returns true. step < 1 means 16 opacity units per tick.
  virtual bool SetMode(PanelMode mode, int32_t step);
  // The prepared mode becomes current at once.
  virtual void CompleteModeChange();
  virtual void SetEngine(ScriptEngineQuery* engine, TextDrawerHooks* hooks);
  virtual void SetGUIManager(GUIManager* guiManager);
  // Who stops the mouths when the speaker changes; may be empty.
  void SetLipSyncStop(std::function<void()> stop) { stopLipSync_ = std::move(stop); }

  // False when the panel already is in that state.
  virtual bool SetVisible(bool visible);
  virtual bool IsVisible() const { return visible_; }
  // Without a panel: nothing, false.
  virtual bool ToggleVisible();
  virtual void ClearText();
  // Readies the panel for one message and hands the text to the text drawer
  // without drawing it. Always true.
  virtual bool SetMessage(const std::string& speaker, const std::string& text, bool newNumber, bool followSpeaker);
  // One typing step, or the rest at once; true while text remains. Once the
  // pen has passed the text area's last row, the rest goes at once.
  virtual bool Step(bool allAtOnce, bool hooks);
  // The whole text has been printed.
  bool TextEnded() const { return textDrawer_.IsAtEnd(); }
  // The text drawer reads text from its start and draws nothing.
  virtual void SetText(const std::string& text);
  virtual void SkipPauses(int32_t count);
  // A page: the end-of-page mark when the next message has another number.
  virtual void SetPauseMark(int32_t number, int32_t nextNumber);
  // A page: both pens to the left of their areas at row y.
  virtual void SetPenRow(int32_t y);
  virtual void AnimateMark(uint32_t clock);
  virtual void FlushMark();
  virtual void SetNameColor(StoryColor colour);
  virtual void SetTextColor(StoryColor colour);
  virtual void SetColors(StoryColor nameColour, StoryColor textColour);
  // t in ticks since the change began; true while the fade runs.
  virtual bool FadeStep(uint32_t t);
  // Tells the engine the speaker (without "@"/"#" and spaces) when
  // followSpeaker is true; the result says how the name is shown.
  virtual int GetSpeakerDisplay(const std::string& speaker, bool followSpeaker);
  virtual void ApplySettings();
  virtual int32_t GetTextRow() const { return textRow_; }
  // Backlog browsing locks the buttons.
  virtual void LockButtons(bool locked);
  virtual void SetTextDrawer();
  virtual void Init();
  virtual void destroy();

  // The buttons' mode: button 3 shows the auto face while the setting
  // "playMode" is on, the skip face otherwise.
  void UpdateWindButton();
  // After the settings changed.
  void RefreshLayout();
  void SetButtonsEnabled(bool enabled);
  bool LoadCharNames(const std::string& name);
  // The cell of the speaker-name strip for a name, -1 for none.
  static int SpeakerCell(const std::string& name);

  // What the box layer shows besides the panel.
  enum class ModeBox : uint8_t { kNone, kBandTop, kButtons };
  // What a new message does to what the panel shows.
  enum class MessageStart : uint8_t {
    kKeep,        // nothing (no panel)
    kNewText,     // the name's pen home, the text wiped
    kContinue,    // a page: wiped for a new number, else on the next row
    kWipe,        // both wiped
  };
  // How the speaker is shown.
  enum class SpeakerStyle : uint8_t {
    kBeside,   // the name drawer's own area
    kAbove,    // "【name】" on the text's first row, the text below it
    kPicture,  // the name's cell of the speaker-name strip
  };
  // One row per mode: the panel's picture (none without a panel) and whether
  // it keeps its alpha, where the panel stands (at the frame's bottom when
  // fromBottom), the drawers' name and text areas (tops and bottoms counted
  // from the picture's bottom when fromBottom; an empty name area leaves the
  // name drawer off the panel), whether names run down, the box layer, and
  // how a message starts and shows its speaker.
  struct ModeLayout {
    PanelMode mode;
    const char* picture;
    bool alpha;
    POINT at;
    bool fromBottom;
    RECT name, text;
    bool verticalNames;
    ModeBox box;
    MessageStart start;
    SpeakerStyle speaker;
  };
  static const ModeLayout kModeLayouts[5];
  // The row of a mode; null for a mode the panel does not have.
  static const ModeLayout* Layout(PanelMode mode);

  // For the engine's states and for inspection.
  PanelMode Mode() const { return mode_; }
  int32_t FadeStepSize() const { return fadeStep_; }
  bool IsInitialised() const { return initialised_; }
  bool HasPendingChange() const { return newPanelLayer_ != nullptr; }
  Layer* PanelLayer() const { return panelLayer_.get(); }
  Layer* BoxLayer() const { return boxLayer_.get(); }
  Layer* NewPanelLayer() const { return newPanelLayer_.get(); }
  Layer* NewBoxLayer() const { return newBoxLayer_.get(); }
  CImage* PanelPicture() const { return panelPicture_.get(); }
  CImage* CleanPicture() const { return cleanPicture_.get(); }
  const CImage* SpeakerStrip() const { return speakerStrip_.get(); }
  CTextDrawer& NameDrawer() { return nameDrawer_; }
  CTextDrawer& TextDrawer() { return textDrawer_; }
  GUIComponent& Button(int i) { return buttons_[static_cast<size_t>(i)]; }

 private:
  struct ButtonPlace {
    const char* id;
    int picture;  // the number in "btn%02d.png"
    int x, y;     // on the screen
  };
  static const ButtonPlace kButtonPlaces[kButtonCount];

  // The current mode's row; the panel only ever is in a mode it has.
  const ModeLayout& Current() const;
  // The mode shows a panel, not nothing.
  bool ShowsPanel() const { return Current().picture != nullptr; }
  // The full-screen page, whose messages run on down the page.
  bool IsPage() const { return Current().start == MessageStart::kContinue; }
  bool HasButtons() const { return Current().box == ModeBox::kButtons; }
  // Readies both drawers for a new message as the mode says.
  void StartMessage(bool newNumber);
  void ShowSpeaker(const std::string& name);
  // The text pen stands on a row that does not fit in the text area.
  bool PenBelowArea() const;
  void LoadButtons();
  void ClearNameArea();
  void DropPendingChange();
  void SetOpacity(Layer* layer, int32_t alpha);

  bool initialised_ = false;
  bool originOption_ = true;
  int32_t fadeStep_ = kDefaultFadeStep;
  ScriptEngineQuery* engine_ = nullptr;
  TextDrawerHooks* hooks_ = nullptr;
  GUIManager* guiManager_ = nullptr;
  std::function<void()> stopLipSync_;
  PanelMode mode_ = PanelMode::kNone;
  std::unique_ptr<Layer> panelLayer_, boxLayer_, newPanelLayer_, newBoxLayer_;
  // The panel layer shows panelPicture, which the drawers write into;
  // cleanPicture is its untouched copy that wiping restores.
  std::unique_ptr<CImage> panelPicture_, cleanPicture_, newPanelPicture_, newCleanPicture_;
  CImage gaiji_;
  CImage pauseMark_, nextPageMark_;
  CImage* currentMark_ = nullptr;
  bool visible_ = true;
  CImage buttonBox_;
  std::unique_ptr<CImage> speakerStrip_;
  std::array<std::unique_ptr<CImage>, kButtonCount> buttonNormal_, buttonPressed_;
  CImage skipFace_, skipFacePressed_, autoFace_, autoFacePressed_;
  std::array<GUIComponent, kButtonCount> buttons_;
  CTextDrawer nameDrawer_, textDrawer_;
  StoryColor nameColour_ = kStoryWhite, textColour_ = kStoryWhite;
  int32_t textRow_ = 0;
};
