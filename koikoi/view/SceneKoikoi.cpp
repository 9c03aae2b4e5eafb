/*
 * Hosts a card match and answers the game's requests for input, time, speech and panels. Mouse
 * presses are stored in clicks_ and clickedButton_, and ConsumeClick and TakeClickedID hand them
 * out once. Panel answers are polled as well: OpenPanel keeps a callback that Exec runs each frame
 * until the panel has a result, and that callback must never outlive its panel. The constructor
 * builds the parts in the order they need each other, and Shutdown releases the game before the
 * objects it was given pointers to.
 */
#include "koikoi/view/SceneKoikoi.h"

#include <ctime>

#include "koikoi/rules/KoikoiLevels.h"
#include "koikoi/rules/KoikoiOpponents.h"
#include "koikoi/view/PanelKoikoi.h"
#include "koikoi/view/PanelOyakime.h"
#include "koikoi/view/PanelTeyaku.h"
#include "koikoi/view/PanelTokutenhyou.h"
#include "koikoi/view/PanelTorifudaZoom.h"
#include "platform/DebugOutput.h"
#include "platform/FrameSize.h"
#include "platform/PopupMenu.h"
#include "platform/Window.h"
#include "runtime/base/Clocks.h"
#include "runtime/base/RandomGenerator.h"
#include "runtime/display/LayerList.h"
#include "runtime/display/MainWindow.h"
#include "runtime/display/ScreenPages.h"
#include "runtime/frame/PopupMenuLayout.h"
#include "runtime/scene/NextSceneChoice.h"
#include "runtime/scene/SceneDriver.h"
#include "runtime/sound/CVorbisPlayerManager.h"
#include "runtime/sound/DirectSoundDevice.h"
#include "runtime/stores/VariableStore.h"
#include "runtime/stores/quillmoFDParameters.h"

namespace {

// Set by the constructor and cleared by Shutdown.
SceneKoikoi* running = nullptr;

// The game's states at which the zoom may open.
constexpr int kChoosingHandCard = OP_CHOOSINGTEFUDA;
constexpr int kPlayerDecision = KOIKOI_ISBREAKGAME;
constexpr int kShowingNpcYaku = KOIKOI_DISPLAY_NPCYAKU;

// Null when there are no parameters or they are of another type, so users of the result must allow
// for null.
const quillmoFDParameters* Settings() { return dynamic_cast<const quillmoFDParameters*>(parameters); }

bool CtrlHeld() { return mainWindow != nullptr && mainWindow->IsKeyDown(VK_CONTROL); }

}  // namespace

SceneKoikoi* SceneKoikoi::Running() { return running; }

SceneKoikoi* SceneKoikoi::StoryMatch(const std::string& opponentCode) {
  // The new scene is returned as a raw pointer that the caller has to take over. SetFromScript
  // runs after the constructor, so it changes what the popup menu offers but not how the options
  // were built; those follow the story variable read during construction.
  auto* match = new SceneKoikoi(koikoi_opponents::NumberOfCode(opponentCode));
  match->SetFromScript(true);
  return match;
}

SceneKoikoi::SceneKoikoi(int opponent) {
  fromScript_ = storyVariables != nullptr && storyVariables->Exists(KoikoiOptions::kFromScriptVariable);
  if (screenPages != nullptr) screenPages->SetVisible(false);
  DebugPrintf("SceneKoikoi::SceneKoikoi() is called.\n");
  running = this;
  guiManager.SetListener(this);
  guiManager.SetLayerList(layerList);
  // The seed counts whole seconds, so two scenes built within the same second start from the same
  // seed.
  ProgramRandom().Seed(static_cast<uint32_t>(std::time(nullptr)));

  table_ = std::make_unique<KoikoiTable>();
  table_->AddLayers(layerList);
  buttons_ = std::make_unique<KoikoiCardButtons>(*table_);
  buttons_->AddTo(&guiManager);
  buttons_->DisableCardButtons();

  options_ = std::make_unique<KoikoiOptions>(Settings(), fromScript_);
  // The drawing layer and the game refer to each other: the game takes the layer's pointer here,
  // and the layer gets the game's through create further down. Services() copies the raw table and
  // mover pointers, so it may be called only once both exist.
  draw_ = std::make_unique<CKoikoiDraw>();
  // The speed is passed as a function, so a changed setting can reach the movers in the middle of
  // a match.
  movers_ = std::make_unique<CardMovers>(*table_, layerList, scrollClock, [this] { return GetGameSpeed(); });
  game_ = std::make_unique<KoikoiGame>(draw_.get(), Services(), nullptr);
  clips_.Load();
  // Seat 0 is the player, seat 1 the computer.
  koikoiLevels[0] = 0;
  game_->SetComputer(0, false);
  game_->SetComputer(1, true);
  game_->create(options_.get());
  draw_->create(game_.get(), Services());
  // Done before initGame so that the opponent's number and level are in place when the match
  // starts. A negative number leaves the level entry of seat 1 as it was.
  if (opponent >= 0) SetOpponent(opponent);
  game_->initGame();
}

SceneKoikoi::~SceneKoikoi() {
  DebugPrintf("~SceneKoikoi::SceneKoikoi() is called.\n");
  Shutdown();
}

KoikoiSceneServices SceneKoikoi::Services() {
  return {.input = this,
          .clocks = this,
          .sounds = &clips_,
          .talk = this,
          .table = table_.get(),
          .motion = movers_.get(),
          .panels = this};
}

// --- Scene -------------------------------------------------------------------

void SceneKoikoi::HandleMouseOver(const std::string& id) { DebugPrintf("OVER %s\n", id.c_str()); }

void SceneKoikoi::HandleMouseClicked(const std::string& id) {
  DebugPrintf("SceneKoikoi::HandleMouseClicked( %s ) is called.\n", id.c_str());
  // Only the latest click is kept: a second one before TakeClickedID replaces the first.
  clickedButton_ = buttons_ ? buttons_->NumberOf(id) : KoikoiCardButtons::kNone;
}

bool SceneKoikoi::ZoomAllowed() const {
  if (!game_) return false;
  const int state = game_->state;
  // On the player's turn the zoom opens while a hand card is chosen or the decision is pending; on
  // the other seat's turn only while its result is shown.
  if (game_->current == 0) return state == kChoosingHandCard || state == kPlayerDecision;
  return state == kShowingNpcYaku;
}

bool SceneKoikoi::OpenZoomAt(int x, int y) {
  for (int box = 0; box < 2; ++box) {
    // The box index doubles as the side passed to the zoom, so the order of kCapturedBoxes
    // matters: a press at (600, 500) falls in box 0 and shows the player's cards, one at (600, 50)
    // the opponent's.
    if (!kCapturedBoxes[box].Contains(x, y)) continue;
    DebugPrintf("取り札box %d\n", box);
    // A press on a box at the wrong moment is not swallowed: the function ends with false and the
    // press goes on to the panel or the buttons.
    if (!ZoomAllowed()) continue;
    if (game_->state == kPlayerDecision) DebugPrintf("KOIKOI_ISBREAKGAME\n");
    ShowZoomPanel(std::make_unique<PanelTorifudaZoom>(*table_, *game_, box));
    return true;
  }
  return false;
}

void SceneKoikoi::OnMouseAction(int x, int y, int button, bool moved) {
  // A click on an open game panel is the panel's: counted here it would cut
  // the game's wait, which the panel's own steps run on.
  if (!moved && !(gamePanel_ && !zoomPanel_)) clicks_ += button;
  // An open zoom takes all mouse input. Its presses have been counted above even so, and Exec
  // discards them when it removes the zoom.
  if (zoomPanel_) {
    zoomPanel_->OnMouseAction(x, y, button, moved);
    return;
  }
  // Tested before the game panel gets the press, so a permitted zoom can open while a game panel
  // is up.
  if (button != 0 && !moved && OpenZoomAt(x, y)) return;
  if (gamePanel_) {
    gamePanel_->OnMouseAction(x, y, button, moved);
  } else {
    guiManager.OnMouseAction(x, y, button != 0);
  }
}

bool SceneKoikoi::OnKeyDown(int, LPARAM) { return false; }

bool SceneKoikoi::Exec() {
  if (shutDown_) return false;
  // UpdateCardMovers stands first in the condition so that face, balloon and cards keep moving
  // while the system menu is open.
  if (!UpdateCardMovers() || IsSystemMenuOpen()) return true;
  // While a game panel is open its steps own the wait counter: the game's
  // waits run once it is taken down.
  const bool waiting = !gamePanel_ && game_->controlWait();
  // controlWait has already been called at this point, so without a game panel the game's wait is
  // still served behind an open zoom.
  if (zoomPanel_) {
    if (zoomPanel_->IsFinished()) {
      zoomPanel_.reset();
      ConsumeClick();
    }
    return true;
  }
  if (gamePanel_) {
    const bool finished = gamePanel_->IsFinished();
    // The result must be handed over before CloseGamePanel, since the callback reads it from the
    // panel itself.
    HandBackResult();
    if (finished) {
      CloseGamePanel();
      if (ConsumeClick()) DebugPrintf("clicked\n");
    }
    return true;
  }
  if (waiting) return true;
  const int32_t before = game_->state;
  const int result = game_->control();
  if (result == 0) {
    // The match moves one step per pass: a step that changed its state is
    // followed at once; one that waits for the player's card rests.
    if (game_->state != before) RequestPromptPass();
    return true;
  }
  DebugPrintf("SceneKoikoi::Exec() : koikoi->control() returned %d\n", result);
  return FinishMatch();
}

void SceneKoikoi::HandBackResult() {
  // A callback returning false is kept and tried again on the next frame; true drops it, so each
  // answer is delivered once.
  if (handBack_ && handBack_()) handBack_ = nullptr;
}

void SceneKoikoi::CloseGamePanel() {
  // The callback may hold a reference into the panel, so it goes first.
  handBack_ = nullptr;
  gamePanel_.reset();
}

bool SceneKoikoi::FinishMatch() {
  // The story that started the match comes back, whatever else is pending.
  if (returnScene != nullptr) {
    // The parked scene moves to suspendedScene and returnScene is cleared. The winner is stored as
    // decimal text, 1 becoming "1", while game_ is still alive to be asked.
    suspendedScene = returnScene;
    returnScene = nullptr;
    if (storyVariables != nullptr) storyVariables->Set("winner", std::to_string(game_->winner));
    return false;
  }
  NextSceneChoice successor;
  successor.Choose(makeKoikoiSelectScene != nullptr ? makeKoikoiSelectScene : makeMainMenuScene);
  successor.Start();
  return false;
}

bool SceneKoikoi::Init() { return true; }

bool SceneKoikoi::Shutdown() {
  // Stands before the shutDown_ test, so even a repeated call fades out music that is still
  // playing.
  StopBgm();
  if (shutDown_) return true;
  shutDown_ = true;
  if (buttons_) buttons_->Remove();
  // Movers, balloon, face and panels go while the table still exists, because movers and panels
  // were built on it.
  movers_.reset();
  balloon_.reset();
  RemoveNpcFace();
  zoomPanel_.reset();
  CloseGamePanel();
  if (table_) table_->RemoveLayers();
  // The game was given raw pointers to the drawing layer and the options, so it is destroyed
  // before both.
  game_.reset();
  draw_.reset();
  options_.reset();
  clips_.StopAll();
  // A scene built later may have registered itself already; its entry must stay.
  if (running == this) running = nullptr;
  if (layerList != nullptr && layerList->GetDirtyRectList() != nullptr) {
    // Marks the full frame for repainting, so nothing this scene drew is left behind.
    const RECT screen{0, 0, kFrameWidth, kFrameHeight};
    layerList->GetDirtyRectList()->Add(&screen);
    layerList->SetChanged(true);
  }
  return true;
}

const std::string& SceneKoikoi::GetID() {
  // Static because the function returns a reference, which has to stay valid after the call.
  static const std::string id = "koikoi";
  return id;
}

void SceneKoikoi::OnSystemMenuOpened() { DebugPrintf("SceneKoikoi::OnSystemMenuOpened() is called.\n"); }

void SceneKoikoi::OnSystemMenuClosed() {
  DebugPrintf("SceneKoikoi::OnSystemMenuClosed() is called.\n");
  // The idle clock runs on during the menu; resetting it keeps that time from counting as the
  // player's idling.
  ResetIdleClock();
  PlayBgm();
}

void SceneKoikoi::BuildGameMenu(platform::PopupMenu* menu, platform::PopupMenu* gameMenu) {
  // The two menus are checked separately, and either may be null.
  if (gameMenu != nullptr) {
    if (fromScript_) {
      gameMenu->AppendItem("トップメニューに戻る (&M)", menu_command::kTitleMenu);
    } else {
      gameMenu->AppendItem("キャラクター選択に戻る (&M)", menu_command::kOpponentSelect);
    }
  }
  if (menu == nullptr) return;
  menu->AppendItem("花札のシステム設定 (&C)", menu_command::kConfig);
  menu->AppendSeparator();
}

void SceneKoikoi::OnPopupMenuSelected(const std::string& keyword) {
  DebugPrintf("SceneKoikoi::OnPopupMenuSelected( string:%s ) is called.\n", keyword.c_str());
  if (keyword != "config") return;
  // The settings' sound tests must not talk over the opponent, at the table
  // or in the dealer ceremony.
  if (face_) face_->Stop();
  // The cast gives null when no panel is open or the open one is of another kind.
  if (auto* ceremony = dynamic_cast<PanelOyakime*>(gamePanel_.get())) ceremony->StopVoice();
  // The rules shown are those the match plays by: the defaults only when the
  // story's marker made the options.
  if (!IsSystemMenuOpen()) OpenKoikoiConfigMenu(false, options_ && options_->FromScript());
  // The music stays off until OnSystemMenuClosed starts it again.
  StopBgm();
}

// --- the scene's own services ---------------------------------------------------

void SceneKoikoi::ShowPanel(std::unique_ptr<GUIPanel> panel) {
  // Cleared before the assignment below destroys the old panel that the callback may refer to.
  handBack_ = nullptr;
  gamePanel_ = std::move(panel);
  // The balloon lies above the panels: over the score sheet it hides the
  // opponent's column. The words go, the voice runs on.
  if (gamePanel_) EraseBalloon(true);
}

void SceneKoikoi::OpenPanel(std::unique_ptr<GUIPanel> panel, const char* kind, HandBack handBack) {
  // ShowPanel clears handBack_, so the new callback can be stored only afterwards. The panel must
  // not be null, as its layer is read for the log.
  ShowPanel(std::move(panel));
  handBack_ = std::move(handBack);
  const POINT at = gamePanel_->GetLayer().position;
  DebugPrintf("SceneKoikoi : panel %s at %d,%d\n", kind, static_cast<int>(at.x), static_cast<int>(at.y));
}

void SceneKoikoi::ShowZoomPanel(std::unique_ptr<GUIPanel> panel) { zoomPanel_ = std::move(panel); }

KoikoiGameSpeed SceneKoikoi::GetGameSpeed() const { return KoikoiOptions::GameSpeed(Settings()); }

void SceneKoikoi::SetOpponent(int opponent) {
  opponent_ = opponent;
  koikoiLevels[1] = opponent;
  PlayBgm();
}

std::string SceneKoikoi::MusicOf(int opponent) { return koikoi_opponents::Music(opponent); }

void SceneKoikoi::PlayBgm() {
  // The old music fades even when nothing follows: with no track, no player or muted music the
  // function returns early and bgmSlot_ stays -1.
  StopBgm();
  const std::string music = MusicOf(opponent_);
  if (music.empty() || vorbisPlayerManager == nullptr) return;
  if (parameters == nullptr || parameters->GetMuteBGM()) return;
  bgmSlot_ = vorbisPlayerManager->Play(kMusicArchive, music, kMusicRate, kMusicChannels, true,
                                       parameters->GetVolumeBGM(), nullptr);
}

void SceneKoikoi::StopBgm() {
  if (bgmSlot_ < 0) return;
  if (vorbisPlayerManager != nullptr) vorbisPlayerManager->Fadeout(bgmSlot_, kMusicFadeInterval, kMusicFadeStep);
  // The slot is forgotten at once though the fade takes time, so a second call does not start
  // another fade on it.
  bgmSlot_ = -1;
}

// --- clicks --------------------------------------------------------------------

bool SceneKoikoi::ConsumeClick() {
  // All pending clicks count as one: with clicks_ at 3 the first call returns true and the next
  // false.
  if (clicks_ < 1) return false;
  clicks_ = 0;
  return true;
}

int SceneKoikoi::TakeClickedID() {
  // Reading also clears, so a click is acted on once; without one the result is kNone.
  const int button = clickedButton_;
  clickedButton_ = KoikoiCardButtons::kNone;
  // The pressed button loses its highlight.
  if (button != KoikoiCardButtons::kNone) guiManager.Draw();
  return button;
}

// --- waits and clocks --------------------------------------------------------------

void SceneKoikoi::Wait(int milliseconds, int) {
  DebugPrintf("SceneKoikoi::Wait() is called.\n");
  // Ctrl is looked at only when the wait begins; held then, it makes the wait 0 ticks long.
  SetClock(koikoiWaitCounter, CtrlHeld() ? 0 : WaitTicks(milliseconds, GetGameSpeed()));
}

// The timer thread changes this counter, hence the atomic read. Relaxed order is enough because
// only the number itself is used.
uint32_t SceneKoikoi::WaitCounter() const { return koikoiWaitCounter.load(std::memory_order_relaxed); }

void SceneKoikoi::ClearWaitCounter() { SetClock(koikoiWaitCounter, 0); }

uint32_t SceneKoikoi::IdleClock() const { return koikoiIdleClock.load(std::memory_order_relaxed); }

void SceneKoikoi::ResetIdleClock() { SetClock(koikoiIdleClock, 0); }

// --- the opponent speaking -----------------------------------------------------------

bool SceneKoikoi::IsVoiceMuted() const { return parameters != nullptr && parameters->GetMuteVoice(); }

std::string SceneKoikoi::BuildVoiceName(int line, int variant) const {
  return koikoi_opponents::VoiceName(opponent_, line, variant);
}

std::string SceneKoikoi::BuildFaceName(int opponent, int number) { return koikoi_opponents::FaceName(opponent, number); }

std::string SceneKoikoi::BuildLineFaceName(int line, int variant) const {
  return koikoi_opponents::LineFaceName(opponent_, line, variant);
}

bool SceneKoikoi::SetNpcFaceSprite(int32_t x, int32_t y, const std::string& name) {
  // The same picture keeps its sprite, and with it the blink under way.
  if (face_ && face_->PictureName() == name) return true;
  RemoveNpcFace();
  // An empty name therefore serves to remove the face.
  if (name.empty()) return false;
  face_ = std::make_unique<AnimationSprite>(name, x, y, koikoi_priority::kFace, kFaceAnchor);
  if (face_->IsLoaded()) return true;
  DebugPrintf("SceneKoikoi : face %s load failed.\n", name.c_str());
  face_.reset();
  return false;
}

void SceneKoikoi::SetNpcFaceAt(int32_t x, int32_t y, int number) {
  SetNpcFaceSprite(x, y, BuildFaceName(opponent_, number));
}

void SceneKoikoi::SetNpcFace(int number) { SetNpcFaceAt(kFaceX, kFaceY, number); }

void SceneKoikoi::SetNpcFaceForLineAt(int32_t x, int32_t y, int line, int variant) {
  SetNpcFaceSprite(x, y, BuildLineFaceName(line, variant));
}

void SceneKoikoi::SetNpcFaceForLine(int line, int variant) { SetNpcFaceForLineAt(kFaceX, kFaceY, line, variant); }

void SceneKoikoi::RemoveNpcFace() { face_.reset(); }

void SceneKoikoi::UpdateNpcFace() {
  if (face_) face_->Update();
}

bool SceneKoikoi::PlayNpcVoice(const std::string& voice) {
  // Clicks made before the line are dropped, so they cannot be taken for clicks made during it.
  clicks_ = 0;
  if (face_ && face_->IsPlaying()) face_->Stop();
  // Ctrl skips the talk: the face changes, nothing is said or shown.
  if (CtrlHeld()) return true;
  return face_ && face_->PlayVoice(voice);
}

bool SceneKoikoi::IsNpcVoicePlaying() { return face_ && face_->IsPlaying(); }

bool SceneKoikoi::ShowBalloonAt(int32_t x, int32_t y, const std::string& picture) {
  // The old balloon goes in every case, also when no new one is wanted or its picture fails to
  // load.
  balloon_.reset();
  const quillmoFDParameters* settings = Settings();
  if (CtrlHeld() || (settings != nullptr && !settings->kkSerifu)) return true;
  // A line without a voice has no words to show either.
  if (picture.empty()) return false;
  auto balloon = std::make_unique<speechBaloon>(x, y, picture, kBalloonClock, false);
  if (!balloon->IsLoaded()) return false;
  // Words nobody hears close by themselves.
  const bool heard = !IsVoiceMuted() && soundDevice != nullptr && soundDevice->IsReady();
  balloon->SetTimed(!heard);
  // Stored only after loading and timing are settled, so balloon_ never holds one that failed to
  // load.
  balloon_ = std::move(balloon);
  return true;
}

void SceneKoikoi::ShowBalloon(const std::string& picture) { ShowBalloonAt(kBalloonX, kBalloonY, picture); }

void SceneKoikoi::EraseBalloon(bool now) {
  if (!balloon_) return;
  // An immediate erase destroys the balloon here. Otherwise Close begins the ending, and
  // UpdateBalloon deletes the balloon once its Update returns true.
  if (now)
    balloon_.reset();
  else
    balloon_->Close();
}

void SceneKoikoi::UpdateBalloon() {
  if (balloon_ && balloon_->Update()) balloon_.reset();
}

// A balloon told to close still counts as open until it reaches the closed state or is deleted.
bool SceneKoikoi::IsBalloonOpen() { return balloon_ && balloon_->GetState() != speechBaloon::State::kClosed; }

void SceneKoikoi::SetBalloonTimed(bool timed) {
  if (balloon_) balloon_->SetTimed(timed);
}

bool SceneKoikoi::IsBalloonTimed() { return balloon_ && balloon_->IsTimed(); }

// --- panels --------------------------------------------------------------------------

void SceneKoikoi::ShowOyakimePanel(const CFuda& first, const CFuda& second, DealerAnswer answer) {
  auto panel = std::make_unique<PanelOyakime>(*table_, opponent_, game_->Random(), first, second);
  // Taken before the pointer is moved away. The move changes the owner, not the object's address,
  // so the reference holds until the panel is destroyed.
  const PanelOyakime& ceremony = *panel;
  // The dealer goes to the game in the step that decides it.
  OpenPanel(std::move(panel), "oyakime", [&ceremony, answer = std::move(answer)] {
    if (!ceremony.Result()) return false;
    answer(static_cast<int>(*ceremony.Result()));
    return true;
  });
}

void SceneKoikoi::ShowTeyakuPanel(int playerRow, int playerTeyaku, int npcRow, int npcTeyaku) {
  auto yaku = [](int type) {
    // Types 0 and 1 are passed on as hand yaku; any other number, such as -1 or 2, becomes kNone.
    return type >= 0 && type <= 1 ? static_cast<PanelTeyaku::HandYaku>(type) : PanelTeyaku::HandYaku::kNone;
  };
  OpenPanel(std::make_unique<PanelTeyaku>(*table_, playerRow, yaku(playerTeyaku), npcRow, yaku(npcTeyaku)), "teyaku",
            nullptr);
}

void SceneKoikoi::ShowKoikoiPanel(const YakuWindowLayout& view, int score, int nameRow, bool withChoice,
                                  DecisionAnswer answer) {
  auto panel = std::make_unique<PanelKoikoi>(*table_, view, score, nameRow, withChoice);
  // Valid after the move for the same reason as in the dealer ceremony: only ownership changes
  // hands.
  const PanelKoikoi& decision = *panel;
  OpenPanel(std::move(panel), withChoice ? "koikoi" : "confirm", [&decision, answer = std::move(answer)] {
    // No result yet means false, which keeps the callback for the next frame.
    if (!decision.Result()) return false;
    answer(*decision.Result());
    return true;
  });
}

void SceneKoikoi::ShowScoreBookPanel() {
  // An unknown opponent has no name row.
  const int nameRow = koikoi_opponents::Find(opponent_) != nullptr ? opponent_ : -1;
  OpenPanel(std::make_unique<PanelTokutenhyou>(*table_, *game_, nameRow), "scorebook", nullptr);
}

// --- the flying cards ------------------------------------------------------------------

bool SceneKoikoi::UpdateCardMovers() {
  // Face and balloon are updated before the cards are asked, so they advance even while a card is
  // in flight.
  UpdateNpcFace();
  UpdateBalloon();
  // Without movers nothing can be in flight, so the answer is true and Exec goes on.
  return !movers_ || movers_->UpdateCardMovers();
}

// --- card buttons ---------------------------------------------------------------------

void SceneKoikoi::SetCardButtonsEnabled(int first, int last, bool enabled) {
  // Only switching on is logged; switching off happens silently.
  if (enabled) DebugPrintf("SceneKoikoi : buttons %d-%d on\n", first, last);
  buttons_->SetCardButtonsEnabled(first, last, enabled);
}

void SceneKoikoi::SetCardButtonEnabled(int i, bool enabled) {
  if (enabled) DebugPrintf("SceneKoikoi : button %d on\n", i);
  buttons_->SetCardButtonEnabled(i, enabled);
}
