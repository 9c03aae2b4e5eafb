// The base of every screen. The scene driver runs its life cycle, the window
// procedure hands it input and menu commands, the story engine its own
// requests. Every default is harmless: it writes one debug line and returns a
// neutral result, so a scene overrides only what it uses.
#pragma once
#include <string>

#include "platform/Win32Types.h"
#include "runtime/gui/GUIListener.h"
#include "runtime/gui/GUIManager.h"

class CImage;
namespace platform {
class PopupMenu;
}

class Scene : public GUIListener {
 public:
  Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  void HandleMouseOver(const std::string& id) override;
  void HandleMouseLeave(const std::string& id) override;
  void HandleMouseClicked(const std::string& id) override;
  ~Scene() override;

  virtual void OnPaint(int a, int b, int c);
  // delta: 120 per notch, positive away from the user.
  virtual void OnMouseWheel(int x, int y, int delta);
  // button: 1 press, 2 double click, 0 release; moved: a move rather than a click.
  virtual void OnMouseAction(int x, int y, int button, bool moved);
  virtual bool OnMButtonClicked();
  // True when the scene took the right click.
  virtual bool OnRButtonClicked();
  virtual void OnPanicKeyDown();
  virtual bool OnKeyDown(int virtualKey, LPARAM keyData);
  virtual bool OnKeyUp(int virtualKey, LPARAM keyData);
  virtual void PropertyChanged();
  virtual void SoundPropertyChanged();
  // One pass; false ends the program unless another scene waits.
  virtual bool Exec();
  // Polled until true before the first Exec.
  virtual bool Init();
  // Polled until true before the scene is deleted.
  virtual bool Shutdown();
  virtual void Cleanup();
  virtual void Destroy();
  virtual void SwitchBackLogMode();
  virtual void SwitchMessageWindow();
  virtual bool SaveGame(const std::string& saveFile, const std::string& thumbnailFile, const std::string& comment,
                        CImage* thumbnail, int limit);
  virtual void SaveGame(int slot);
  virtual bool LoadGame(const std::string& saveFile);
  virtual bool LoadGame(int slot);
  virtual void SetSkip(bool skip);
  virtual void OnStageLoaded(CImage* background, CImage* foreground, int a, int b);
  virtual void OnBacklogEnter();
  virtual void OnBacklogExit();
  // A request from a script to the hosting scene.
  virtual void Execute(const std::string& command, const std::string& argument);
  virtual bool Suspend();
  // Called instead of Init when a parked scene becomes current again.
  virtual bool Resume();
  virtual const std::string& GetID();
  virtual void HandleMouseOver(int id);
  virtual void HandleMouseLeave(int id);
  virtual void HandleMouseClicked(int id);
  virtual void SpareHook();
  // activation: the word parameter of the activation message.
  virtual void WindowActivated(int activation);
  virtual void OnSystemMenuOpened();
  virtual void OnSystemMenuClosed();
  virtual GUIManager* GetGUIManager();
  virtual bool GetSaveFilePaths(int number, std::string& saveFile, std::string& thumbnailFile);
  virtual bool SaveWithThumbnail(const std::string& saveFile, const std::string& thumbnailFile,
                                 const std::string& comment, int limit);
  virtual void OnIdle();
  // Writes what the scene keeps in files of its own (a story's read marks
  // and pictures seen) when the program may end before the scene does:
  // the display went away. Nothing by default.
  virtual void SaveProgress();
  virtual void BuildGameMenu(platform::PopupMenu* menu, platform::PopupMenu* gameMenu);
  virtual void OnPopupMenuSelected(const char* keyword);
  virtual void OnPopupMenuSelected(const std::string& keyword);
  virtual int SpareQuery(int a, int b, int c);

  bool IsInitialised() const { return initialised_; }

 private:
  bool initialised_ = false;

 protected:
  GUIManager guiManager;
};
