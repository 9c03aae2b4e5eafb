// The scene that hosts a story. Init makes the engine and loads the script
// named by startScriptName ("test.sc" when empty); each pass lets the engine
// take one step; when the story ends it opens the menu the story variables
// name: "exitFromTG" the extra-scenario menu, "exitFromKoikoi" the title
// menu, otherwise the scenario menu (through the scene driver's hooks).
// ".exec koikoi <code>" parks the scene in returnScene while a card game
// made by makeKoikoiScene runs; the driver resumes it afterwards.
//
// Owns its engine. Main thread only. Saving, loading and the score overlay
// come with the save/load part of the story.
#pragma once
#include <memory>
#include <string>

#include "runtime/scene/Scene.h"

class ScriptEngine;

class SceneGame : public Scene {
 public:
  // Passes between two tries while the start script cannot be loaded.
  static constexpr uint32_t kLoadRetryTicks = 100;

  SceneGame();
  ~SceneGame() override;

  void OnPaint(int a, int b, int c) override;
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
  void SwitchBackLogMode() override;
  void SwitchMessageWindow() override;
  bool SaveGame(const std::string& saveFile, const std::string& thumbnailFile, const std::string& comment,
                CImage* thumbnail, int limit) override;
  void SaveGame(int slot) override;
  bool LoadGame(const std::string& saveFile) override;
  bool LoadGame(int slot) override;
  void SetSkip(bool skip) override;
  void Execute(const std::string& command, const std::string& argument) override;
  bool Resume() override;
  void WindowActivated(int activation) override;
  void OnSystemMenuOpened() override;
  void OnSystemMenuClosed() override;
  void OnPopupMenuSelected(const std::string& keyword) override;

  // The card-game opponent of a code ("yu" 1 ... "kj" 11), 0 for any other.
  static int OpponentNumber(const std::string& code);
  // The game-menu code of a popup keyword, -1 for an unknown one.
  static int GameMenuCode(const std::string& keyword);

  ScriptEngine* GetEngine() const { return engine_.get(); }

 private:
  bool ready_ = false;
  std::unique_ptr<ScriptEngine> engine_;
  // frameTick at which a failed start script is tried again.
  uint32_t retryAt_ = 0;
  bool failedOnce_ = false;
};
