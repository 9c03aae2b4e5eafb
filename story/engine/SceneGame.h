// The scene that hosts a story. Init makes the engine and loads the script
// named by startScriptName ("test.sc" when empty); each pass lets the engine
// take one step; when the story ends it opens the menu the story variables
// name: "exitFromTG" the extra-scenario menu, "exitFromKoikoi" the title
// menu, otherwise the scenario menu (through the scene driver's hooks).
// A start script that cannot be loaded (missing, damaged, refused for its
// size) is tried once: the first pass says so in a message box and goes back
// to the menu that named it (startScriptOrigin). A save loaded into such a
// scene (the load screen's way in) brings its own script and runs.
// ".exec koikoi <code>" parks the scene in returnScene while a card game
// made by makeKoikoiScene runs; the driver resumes it afterwards. The code
// goes to the hook as it stands: the card game knows its opponents.
//
// When the story variable "koikoiScore" exists, each new stage shows the
// card-game score (0 to 99, a negative one as 0) in a layer over the story:
// "score.png" with two digits from "scoreNumbers.png" (archive 4) to its
// right. A missing picture leaves the overlay empty, never the story.
//
// Saves and loads go to the engine with the story's save id; a save writes
// the thumbnail it is given after the save file. Slot numbers become the
// save directory's "embr%04d" files.
//
// Deleting the scene leaves nothing of the story on screen: the pages and
// their foregrounds, the transition pictures and a running transition are
// released, and the engine gives the screen saver back.
//
// Owns its engine, its score pictures and their layer. Main thread only.
#pragma once
#include <memory>
#include <optional>
#include <string>

#include "runtime/display/Layer.h"
#include "runtime/image/CImage.h"
#include "runtime/scene/Scene.h"
#include "runtime/scene/StartScriptName.h"
#include "story/engine/GameCommand.h"

class ScriptEngine;

class SceneGame : public Scene {
 public:
  static constexpr int32_t kScorePriority = 66000;
  static constexpr int kMaxScore = 99;
  // Every save of this story carries it; a load of any other is refused.
  static constexpr const char* kSaveIdentifier = "Zavell/EMBERWICKLANTERN 1.00";

  SceneGame();
  ~SceneGame() override;

  void OnMouseWheel(int x, int y, int delta) override;
  void OnMouseAction(int x, int y, int button, bool moved) override;
  bool OnMButtonClicked() override;
  bool OnRButtonClicked() override;
  void OnPanicKeyDown() override;
  bool OnKeyDown(int virtualKey, LPARAM keyData) override;
  bool OnKeyUp(int virtualKey, LPARAM keyData) override;
  void PropertyChanged() override;
  void SoundPropertyChanged() override;
  bool Exec() override;
  bool Init() override;
  bool Shutdown() override;
  void Destroy() override;
  bool SaveGame(const std::string& saveFile, const std::string& thumbnailFile, const std::string& comment,
                CImage* thumbnail, int limit) override;
  bool LoadGame(const std::string& saveFile) override;
  bool LoadGame(int slot) override;
  bool GetSaveFilePaths(int number, std::string& saveFile, std::string& thumbnailFile) override;
  // The frame on screen as the thumbnail, then SaveGame.
  // The story's read marks and the pictures seen, as the engine's end writes them.
  void SaveProgress() override;
  bool SaveWithThumbnail(const std::string& saveFile, const std::string& thumbnailFile, const std::string& comment,
                         int limit) override;
  // Draws the score overlay anew when "koikoiScore" changed, hides it when
  // the variable is gone. The engine calls it after each new stage.
  void OnStageLoaded(CImage* background, CImage* foreground, int a, int b) override;
  void OnBacklogEnter() override;
  void OnBacklogExit() override;
  void Execute(const std::string& command, const std::string& argument) override;
  bool Resume() override;
  void WindowActivated(int activation) override;
  void OnSystemMenuOpened() override;
  void OnSystemMenuClosed() override;
  // The story's items: the return items into the game submenu, then panel,
  // auto, skip, saving, loading and settings, greyed while an overlay is open.
  void BuildGameMenu(platform::PopupMenu* menu, platform::PopupMenu* gameMenu) override;
  void OnPopupMenuSelected(const std::string& keyword) override;

  // The game command of a popup keyword; none for an unknown one.
  static std::optional<GameCommand> GameMenuCode(const std::string& keyword);

  ScriptEngine* GetEngine() const { return engine_.get(); }
  const CImage& GetScorePicture() const { return scorePicture_; }
  const Layer& GetScoreLayer() const { return scoreLayer_; }
  int GetLastScore() const { return lastScore_; }

 private:
  // Tells that the start script did not load and makes the menu it came
  // from the next scene; false, as a story that ended.
  bool LeaveRefusedStory();
  // False when the pictures could not make an overlay.
  bool MakeScorePicture();
  bool ScoreLayerRegistered() const;
  void SetScoreShown(bool shown);
  void DrawScore(int score);

  // The story's screen (pages, transition) back to empty, unless another
  // story scene is alive: a save loaded from inside a story has already
  // drawn the new story there.
  void ReleaseScreen();
  static inline int liveScenes_ = 0;

  bool ready_ = false;
  std::unique_ptr<ScriptEngine> engine_;
  // The start script could not be loaded: the scene only leaves.
  bool refused_ = false;
  StoryOrigin origin_ = StoryOrigin::kScenarioMenu;
  // The pictures before the layer that shows one of them.
  CImage scorePicture_;
  CImage scoreBase_;
  CImage scoreDigits_;
  Layer scoreLayer_;
  int lastScore_ = -1;
  int32_t digitWidth_ = 0;
  int32_t digitHeight_ = 0;
};
