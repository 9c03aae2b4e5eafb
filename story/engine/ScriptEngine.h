// The engine of one story: it owns the current script pool and the live
// context, holds the two variable stores (views), and moves the story one
// step per pass (Exec): it runs at most one command, or keeps waiting for a
// timer, a click, a choice, a transition or text being typed.
//
// The state machine, the pool and the context are the engine's; each side
// with state of its own is a part the engine owns and calls: the message on
// show (ShownMessage), the choice menu (ChoiceMenu), the sound channels
// (SoundChannels), the input's requests (InputRequests), the scrolls and
// shakes (PictureMotion), the backlog and its browsing (Backlog,
// BacklogBrowser), the play mode (PlayControl) and the menu bar (GameMenu).
// The engine's own fields are private; each is written from one of the
// engine's files, which the sections below name.
//
// Main thread only. The clocks (runtime/base/Clocks.h) are read without a
// lock and written through SetClock.
//
// What the engine calls on the message panel: SetVisible, IsVisible and
// ToggleVisible (shown or hidden), Step (types the text), SetPauseMark,
// SetPenRow and GetTextRow (rows of the full-screen page), FadeStep and
// CompleteModeChange (a mode change), GetSpeakerDisplay, LockButtons (while
// the backlog is open), SetColors, SetMode(mode, step) and UpdateWindButton.
// Its own operations for the panel are SetSpeakerKey (the speaker whose face
// moves with the voice) and ClearPanelText (after a panel replay); the
// choice menu removes itself with ChoiceMenu::DestroySelectMenu; a movie
// plays through cmdif_PlayMovie(file, width, height, skippable). Face
// animation takes parts with AddFrame and draws with DrawInto; the voice
// level comes as a SoundLevelMeter.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/Win32Types.h"
#include "runtime/archive/ArchiveId.h"
#include "runtime/gui/GUIListener.h"
#include "runtime/image/CImage.h"
#include "runtime/text/TextDrawerHooks.h"
#include "story/engine/Backlog.h"
#include "story/engine/BacklogBrowser.h"
#include "story/engine/ChoiceMenu.h"
#include "story/engine/GameCommand.h"
#include "story/engine/GameMenu.h"
#include "story/engine/InputRequests.h"
#include "story/engine/PictureMotion.h"
#include "story/engine/PlayControl.h"
#include "story/engine/ShownMessage.h"
#include "story/engine/SoundChannels.h"
#include "story/script/ScriptEngineContext.h"
#include "story/script/ScriptEngineInterface.h"
#include "story/script/ScriptPool.h"
#include "story/stage/ScriptEngineQuery.h"
#include "story/stage/Stage.h"

class CVorbisPlayerManager;
class GUIManager;
class ImageSlotTable;
class MessagePanel;

// The engine's states; the numbers are fixed (13 and 15 are unused).
enum ScriptEngineState : int32_t {
  SEST_RUN = 0,
  SEST_INLINE_PAUSE = 1,
  SEST_INLINE_WAITVOICE = 2,
  SEST_INLINE_WAIT = 3,
  SEST_TYPING = 4,
  SEST_WAIT = 5,
  SEST_WAITTIMER = 6,
  SEST_WAITSCROLL = 7,
  SEST_SELECT = 8,
  SEST_WAITCLICK = 9,
  SEST_BACKLOG_ENTER = 10,
  SEST_BACKLOG = 11,
  SEST_BACKLOG_EXIT = 12,
  SEST_TRANSITION = 14,
  SEST_PANEL_CHANGE = 16,
  SEST_PANEL_FINISH = 17,
  SEST_RESUME = 18,
};

// Faces blink and talk while the story runs and while the backlog is open;
// a transition, a change of panel mode and the resume after a load hold them.
constexpr bool FacesAnimate(int32_t state) { return state <= SEST_BACKLOG_EXIT; }

class ScriptEngine : public GUIListener,
                     public ScriptEngineQuery,
                     public ScriptEngineInterface,
                     public TextDrawerHooks {
 public:
  ScriptEngine(VariableStore* globalStore, VariableStore* localStore, CVorbisPlayerManager* players,
               GUIManager* guiManager, bool createMenuBar);
  // Saves the global store when it changed; stops every sound.
  ~ScriptEngine() override;
  ScriptEngine(const ScriptEngine&) = delete;
  ScriptEngine& operator=(const ScriptEngine&) = delete;

  // GUIListener.
  void HandleMouseOver(const std::string& id) override {}
  void HandleMouseLeave(const std::string& id) override {}
  void HandleMouseClicked(const std::string& id) override { HandlerMouseClicked(id); }
  // ScriptEngineQuery, for the stages and the panel this engine builds.
  bool GetFlag() const override { return windFlag_; }
  SoundLevelMeter* GetVoiceLevel() override { return sound_.VoiceLevel(); }
  const std::string* GetSpeakerKey() override { return &speakerKey_; }
  void SetSpeakerKey(const std::string& name) override;

  bool LoadScript(const char* fileName);
  // Deletes the current pool (which saves its read marks) and makes pool current at 0.
  void SetPool(std::unique_ptr<ScriptPool> pool);
  void SetVariables(VariableStore* globalStore, VariableStore* localStore);
  static bool LookUpVariable(VariableStore* store, const std::string& name, std::string& out);
  void AddToBacklog(int pauseCount);

  // One pass. position < 0 runs the command at the pointer and advances it.
  // False when the story has ended.
  bool Exec(int position);
  void SetState(int state);
  int GetState() const { return state_; }
  void SetClicked();
  // Commands run since the last save (the automatic save of "autoSaveCycle" counts them).
  int CommandsSinceSave() const { return commandCounter_; }

  // ScriptEngineInterface: script, pointer, variables.
  const KeywordTable& Keywords() const override;
  ScriptPool* GetPool() override { return pool_.get(); }
  int GetPointer() const override { return pointer_; }
  void SetPointer(int index) override;
  VariableStore* GetGlobalStore() override { return globalStore_; }
  VariableStore* GetLocalStore() override { return localStore_; }
  bool GetVariableValue(const std::string& name, std::string& out) override;
  bool IsSkipping() override;

  // ---- The story's words: messages, waits, choices, panel ----
  void cmdif_Message(int number, const std::string& voice, const std::string& speaker, const std::string& text,
                     bool isRead) override;
  void cmdif_Select(const std::vector<std::string>& texts, const std::vector<std::string>& labels) override;
  void cmdif_Wait(uint32_t ticks) override;
  void cmdif_SetTimer(uint32_t ticks) override;
  void cmdif_WaitTimer(int32_t ticks) override;
  void SetSkipEnabled(bool allowed) override { playControl_.AllowSkip(allowed); }
  void cmdif_Exec(const std::string& function, const std::string& argument) override;
  void cmdif_End() override;
  void cmdif_Chain() override { cmdif_End(); }
  void tdif_SetInlineFlag() override;
  void tdif_WaitVoice() override;
  void tdif_InlineWait() override;
  void tdif_InlinePause() override;
  void cmdif_SetPanel(PanelMode mode, int parameter, bool immediate) override;
  void cmdif_SetFont(int colour, int size, int rubySize) override;
  // Whether the message panel is on screen (the panel's IsVisible).
  bool IsMessagePanelVisible();
  void ClearPanelText() override;
  // Hides or shows the choice menu; its buttons cannot be pressed while hidden.
  void SetChoiceMenuShown(bool shown);

  // The message on show, what its escapes asked for and the snapshot a save writes.
  const ShownMessage& Message() const { return message_; }
  int GetMessageNumber() const { return message_.Number(); }
  ScriptEngineContext* GetMessageSnapshot() const { return message_.Snapshot(); }
  // The choice menu of the ".select" on show, and the choice made.
  const ChoiceMenu& Choices() const { return choices_; }
  MessagePanel* GetMessagePanel() const { return messagePanel_.get(); }
  ScriptEngineContext* GetContext() const { return context_.get(); }
  // The context's panel mode is not 0: the popup's hide item is usable.
  bool IsContextFlagSet() const;
  // Whether the message panel is shown (the popup's hide/show item).
  bool GetPanelFlag() { return IsMessagePanelVisible(); }

  // ---- Sound, voices and movies ----
  static constexpr ArchiveId kMovieArchive = ArchiveId::kMovies;
  // StopVoice waits at most this many times 10 ms for the voice to end.
  static constexpr int kVoiceStopPolls = 1000;
  void cmdif_PlayBGM(const std::string& name, int fadeIn, int fadeOut) override;
  void cmdif_PlaySE(const std::string& name, bool loop, int fadeIn, int fadeOut) override;
  void cmdif_PlaySE2(const std::string& name, bool loop, int fadeIn, int fadeOut) override;
  void cmdif_PlayVoice(const std::string& name) override;
  bool PlayVoice(const std::string& name);
  void StopVoice();
  void FadeoutBGM();
  void FadeoutSE();
  bool cmdif_PlayMovie(const std::string& file, int width, int height, bool skippable) override;
  void SoundPropertyChanged();
  bool IsVoicePlaying();
  // The music, effect and voice channels and the voice's level.
  const SoundChannels& Sound() const { return sound_; }

  // ---- Pictures: the stage, its transition, gradients, filter, rule ----
  void cmdif_SetStage(const std::string& fg, const std::string& bg, int x, int y,
                      const std::vector<std::string>& stands, const std::vector<int>& positions) override;
  // The preload of ".stage": does nothing.
  void cmdif_StageHook(const std::string& fg, const std::string& bg, const std::vector<std::string>& stands) override {}
  void ApplyStage(bool skipping);
  void CommitStage();
  void FinishTransition();
  void cmdif_SetOverlay(const std::string& bg, const std::string& st) override;
  void cmdif_SetScreen(const std::string& bg, const std::string& st) override;
  void cmdif_SetHSV(int bgH, int bgS, int bgV, int stH, int stS, int stV) override;
  void cmdif_SetMask(int method, const std::string& rule, int parameter) override;
  void SetPagesVisible(bool show);
  Stage* GetCurrentStage() const { return currentStage_.get(); }
  Stage* GetNextStage() const { return nextStage_.get(); }
  bool IsStageRedrawPending() const { return stageRedrawPending_; }
  const CImage& OverlayPicture(bool stands) const { return stands ? overlayST_ : overlayBG_; }
  const CImage& ScreenPicture(bool stands) const { return stands ? screenST_ : screenBG_; }

  // ---- Scrolls, shakes and screen effects ----
  void cmdif_VScroll(int target, int speed) override;
  void cmdif_HScroll(int target, int speed) override;
  void cmdif_Scroll(int targetX, int targetY, int speed) override;
  void cmdif_WScroll(int period, int speed) override;
  void cmdif_EndScroll(bool now) override;
  void EndScroll() { cmdif_EndScroll(true); }
  void cmdif_ShakeScreen(const std::string& kind, int amplitude, int duration) override;
  void cmdif_SetEffect(const std::string& method, const std::string& file, int count, int speed) override;
  // The scrolls and shakes, and the background offset on screen now.
  const PictureMotion& Motion() const { return motion_; }
  // One step of the running scroll or shake, as each pass takes it first; a
  // click it used up is taken.
  void StepPictureMotion();
  // Ends a running scroll or shake at once (PictureMotion::End); a click it
  // used up is taken. A new stage (and so a load, which replays one) calls it first.
  void EndPictureMotion();
  // The class is named here first (at namespace scope); its header stays out of this one.
  class ScreenEffect* GetScreenEffect() const { return screenEffect_.get(); }
  // effect takes the place of the running one (what ".effect" does once it
  // has made one) and is attached to the effect layer.
  void RunScreenEffect(std::unique_ptr<ScreenEffect> effect);
  // An ".effect end" waits for the next stage to remove the effect.
  bool IsEffectEndPending() const { return effectEndPending_; }
  void UpdateEffect();

  // ---- Input and menu requests ----
  void OnMouseWheel(int x, int y, int delta);
  void OnMouseMove(int x, int y);
  void OnMouseAction(int x, int y, int button);
  bool OnKeyDown(int virtualKey, LPARAM keyData);
  bool OnKeyUp(int virtualKey, LPARAM keyData);
  bool OnRButtonClicked();
  void OnPanicKeyDown();
  // The small panel's buttons ("button00" to "button04") and the choices ("SELECT%d").
  void HandlerMouseClicked(const std::string& id);
  void setPlayMode(PlayMode mode) { playControl_.Set(mode); }
  PlayMode GetPlayMode() const { return playControl_.Mode(); }
  bool IsSkipMode() const { return playControl_.Mode() == PlayMode::kSkip; }
  bool IsAutoMode() const { return playControl_.Mode() == PlayMode::kAuto; }
  // The menu bar opened: auto and skip end.
  void ResetPlayMode();
  // The menu bar asked to open: typing completes at once, auto and skip end.
  void OnGameMenuOpenRequest();
  void OnGameMenuClicked(GameCommand command);
  void OnSystemMenuClosed();
  void UpdateFrame();
  void StopLipSync();
  void PropertyChanged();
  void WindowActivated() {}
  void releaseCapture();
  // The clicks and requests of the input the state machine has not taken yet.
  const InputRequests& Requests() const { return requests_; }

  // ---- The backlog and its browsing ----
  // The browsing colours (COLORREF): the entry or row shown, the other rows
  // of a page, and the newest entry once the backlog closes.
  static constexpr uint32_t kBacklogShownColour = 0x64FAFA;
  static constexpr uint32_t kBacklogRowColour = 0x3CA0A0;
  static constexpr uint32_t kBacklogClosedColour = 0xFFFFFF;
  // Ticks an entry stays on screen before its voice is replayed.
  static constexpr uint32_t kBacklogReplayDelay = 50;
  Backlog& GetBacklog() { return backlog_; }
  // The entry and row shown while browsing, the gauge, the mouse captured.
  BacklogBrowser& Browser() { return backlogBrowser_; }

  // ---- The menu bar ----
  GameMenu& GetGameMenu() { return gameMenu_; }

  // ---- Saving and loading ----
  // SaveGame writes the context from before the last message, the story's
  // variables and the newest `limit` backlog entries (all when negative);
  // the slot's old file stays until the new one is whole, and false means
  // nothing was replaced. LoadGame refuses a file of another id, a damaged
  // one or one whose script cannot load, and then the running story is
  // exactly as it was. autoSave writes save 0 when allowed.
  bool SaveGame(const std::string& path, const std::string& identifier, const std::string& comment, int limit);
  bool LoadGame(const std::string& path, const std::string& identifier);
  void autoSave();
  // The quick save of the menu bar and the popup: the next quick-save slot
  // through the current scene; on success the slot number moves on and a
  // notice shows. A failed one changes nothing.
  void QuickSave();

 private:
  // The construction's steps: a new story with these stores and GUI manager.
  void Initialise(VariableStore* globalStore, VariableStore* localStore, GUIManager* guiManager,
                  bool createMenuBar);

  // ---- The pass (ScriptEngine.cpp) ----
  // The command runner and the chain to "NEXT".
  bool RunCommand(int position);
  bool ChainToNext();
  // States 1 and 9, 8.
  bool StepClickWait();
  bool StepSelect();
  // Whether the menu bar may open now; forbidding it closes the bar, at once
  // when immediate (ScriptEngineMenuBar.cpp).
  void ShowMenuBar(bool allowed, bool immediate = false);
  void UpdateMenuBar();
  // Builds the bar's contents on the display list (the full game only).
  void SetUpMenuBar(bool create);

  // ---- The story's words (ScriptEngineMessages.cpp) ----
  // Sets the panel up for this engine and the GUI manager (at construction).
  void SetUpMessagePanel();
  // States 2, 4, 16 and 17.
  bool StepVoiceWait();
  void StepTyping();
  // True when the text stopped at a voice wait that ends it.
  bool EndAtVoiceWait();
  void StepPanelChange();
  void AnimateWaitMark();
  void FlushWaitMark();

  // ---- Sound (ScriptEngineSound.cpp) ----
  // An effect channel's ".playSE" or ".playSE2".
  void PlayEffect(SoundChannel channel, const std::string& name, bool loop, int fadeIn, int fadeOut);

  // ---- Pictures (ScriptEngineStage.cpp) ----
  // The backlog is open (its three states).
  bool InBacklog() const;
  // State 14: one step of the transition.
  void StepTransition();
  // Composes the old screen into the first work picture and the new one (the
  // back page with the face layers) into the second; the effect layer is left
  // out of the new one when the effect ends with this change.
  void RenderTransitionPictures(bool compose);
  void LoadGradient(CImage& picture, const std::string& name, const char* operation, const char* member,
                    const char* failure, const char* destroy);

  // ---- Effects (ScriptEngineMotion.cpp) ----
  // Every deletion or replacement of the running effect goes through here, so
  // that an "end" asked of an older effect never outlives it.
  void DeleteScreenEffect();

  // ---- The backlog (ScriptEngineBacklog.cpp) ----
  // Initialise's part: the backlog emptied, browsing at rest (BacklogBrowser::SetUp).
  void SetUpBacklog();
  // The backlog opens at the next step; closing it goes back to returnState.
  void OpenBacklog(int returnState);
  // The three browsing states, one pass; Enter and Browse go on into the next.
  void StepBacklog();
  void EnterBacklog();
  void BrowseBacklog();
  void ExitBacklog();
  // The pending row, page and jump moves (BacklogBrowser::Move); false when
  // they closed the backlog.
  bool MoveInBacklog();
  void DrawBacklogEntry();
  void ReplayBacklogVoice();
  // A click outside the gauge or Enter: the voice of the entry shown again;
  // a click picks the page's row under y, Enter keeps the row.
  void ReplayShownEntry(bool byClick, int y);
  // Prints one entry or one page's rows into the panel in the given colours.
  void PrintBacklogEntry(const BacklogEntry& e, bool browsing);

  // ---- Saving (ScriptEngineSaving.cpp) ----
  // One command more since the last save.
  void CountCommand();
  // The automatic save every "autoSaveCycle" commands, at a message.
  void AutoSaveOnCycle();

  // The state machine, the script and its variables (ScriptEngine.cpp).
  std::unique_ptr<ScriptEngineContext> context_;
  std::unique_ptr<ScriptPool> pool_;
  int pointer_ = 0;
  int state_ = SEST_RUN;
  VariableStore* globalStore_ = nullptr;
  VariableStore* localStore_ = nullptr;
  GUIManager* guiManager_ = nullptr;
  uint32_t timerDeadline_ = 0;
  // The global variable "Wind" existed when the engine started.
  bool windFlag_ = false;
  std::unique_ptr<ImageSlotTable> bgCache_, stCache_;
  PlayControl playControl_;
  // The parts, each owning its own state.
  InputRequests requests_;
  ShownMessage message_;
  ChoiceMenu choices_;
  SoundChannels sound_;
  PictureMotion motion_;
  Backlog backlog_;
  BacklogBrowser backlogBrowser_;
  GameMenu gameMenu_;

  // The story's words (ScriptEngineMessages.cpp).
  std::unique_ptr<MessagePanel> messagePanel_;
  // The state a voice wait goes back to: typing, or running once the text has ended.
  int savedState_ = 0;
  // The speaker whose face moves with the voice.
  std::string speakerKey_;

  // Pictures (ScriptEngineStage.cpp): the stage on screen (front page) and
  // the one being prepared (back page).
  std::unique_ptr<Stage> currentStage_, nextStage_;
  CImage overlayBG_, overlayST_, screenBG_, screenST_;
  // The last stage was applied while skipping, without its transition.
  bool stageRedrawPending_ = false;
  // What SetPagesVisible(false) found, put back by SetPagesVisible(true).
  bool pagesHidden_ = false;
  bool effectLayerWasVisible_ = true;

  // The screen effect (ScriptEngineMotion.cpp). Deletes the effect where its type is complete.
  struct ScreenEffectDeleter {
    void operator()(ScreenEffect* effect) const;
  };
  std::unique_ptr<ScreenEffect, ScreenEffectDeleter> screenEffect_;
  bool effectEndPending_ = false;

  // The open backlog (ScriptEngineBacklog.cpp): the state it goes back to,
  // the story's context to put back, and what opening at a pause added, so
  // that closing takes back exactly that: a new entry, or one more row of
  // the newest page (whose context it replaced).
  int backlogReturnState_ = 0;
  std::unique_ptr<ScriptEngineContext> backlogSnapshot_;
  enum class BacklogPartial : uint8_t { kNone, kEntry, kRow };
  BacklogPartial backlogPartial_ = BacklogPartial::kNone;
  std::unique_ptr<ScriptEngineContext> backlogPartialContext_;

  // Commands run since the last save (ScriptEngineSaving.cpp).
  int commandCounter_ = 0;
};
