#include "runtime/frame/quillmoFD.h"
#include "platform/FrameSize.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <iterator>
#include <cerrno>
#include <cstring>
#include <filesystem>

#include "platform/DebugOutput.h"
#include "platform/FolderLock.h"
#include "platform/OutsideEnd.h"
#include "platform/Platform.h"
#include "platform/UserDataFolder.h"
#include "runtime/frame/Accelerators.h"
#include "runtime/frame/FrameInput.h"
#include "runtime/archive/Archives.h"
#include "runtime/display/CDirectDraw.h"
#include "runtime/movie/CMovie.h"
#include "runtime/display/CNotifyMessage.h"
#include "runtime/sound/CSilentSound.h"
#include "runtime/sound/CVorbisPlayerManager.h"
#include "runtime/base/CMultimediaTimer.h"
#include "runtime/base/Clocks.h"
#include "runtime/sound/DirectSoundDevice.h"
#include "runtime/display/InitGraphics.h"
#include "runtime/base/MessageBox.h"
#include "runtime/frame/ProgramObjects.h"
#include "runtime/scene/Scene.h"
#include "runtime/scene/SceneDriver.h"
#include "runtime/display/ScreenMode.h"
#include "runtime/frame/SystemReport.h"
#include "runtime/stores/Parameters.h"
#include "runtime/base/StringTable.h"
#include "runtime/stores/VariableStore.h"
#include "runtime/stores/quillmoFDParameters.h"
#include "runtime/base/quillmoFDConstants.h"

char windowTitle[100];
char windowClassName[100];

bool windowActive = false;
bool primaryMuted = false;
bool cursorHidden = false;
bool quitRequested = false;
bool inTray = false;
bool closing = false;
bool forcedFullScreen = false;
bool ctrlHeldAtActivation = false;
bool windowRestored = true;

namespace {
// The lock is per user session on this platform, so the name needs no "Global\" scope.
constexpr const char* kInstanceLockName = "Zavell emberwicklantern for Windows";
constexpr UINT kWindowTimer = 1;
constexpr UINT kWindowTimerPeriod = 100;
// A pass with work left for the next one comes back after this, as it always
// has; a still screen rests until input, a posted message or just after the
// clocks' next tick, and this long when no timer runs.
constexpr unsigned kBusyPassPause = 1;
constexpr unsigned kRestWithoutTimer = 10;
// Past the tick, so that the timer's thread has moved the clocks when the pass looks.
constexpr unsigned kPastTheTick = 1;

unsigned RestUntilNextTick() {
  if (multimediaTimer == nullptr || !multimediaTimer->IsRunning()) return kRestWithoutTimer;
  return multimediaTimer->MillisecondsToNextTick() + kPastTheTick;
}

void ResetFrameFlags() {
  mainWindow = nullptr;
  windowActive = primaryMuted = cursorHidden = quitRequested = inTray = closing = false;
  forcedFullScreen = ctrlHeldAtActivation = false;
  windowRestored = true;
}

void CopyEntry(UINT id, char (&out)[100]) {
  const std::string text = LoadStringResource(id, sizeof out - 1);
  std::memcpy(out, text.c_str(), text.size() + 1);
}

// Only one copy runs; a second one raises the first and ends. False: end now.
bool TakeInstanceLock(platform::Platform& p) {
  if (!p.instanceLock) return true;
  switch (p.instanceLock->Acquire(kInstanceLockName)) {
    case platform::InstanceLockResult::Acquired:
      return true;
    case platform::InstanceLockResult::AlreadyRunning:
      if (!p.instanceLock->ActivateRunningCopy()) ShowMessageBox(IDS_RUNNING_ELSEWHERE, MB_ICONWARNING);
      return false;
    case platform::InstanceLockResult::AccessDenied:
      ShowMessageBox(IDS_RUNNING_ELSEWHERE, MB_ICONWARNING);
      return false;
    case platform::InstanceLockResult::Failed:
      return true;  // without the lock, but not in the way
  }
  return true;
}

// The save directory exists and takes a file, or is made, with every folder
// missing above it, for the user alone.
bool PrepareSaveDirectory(const std::string& directory) {
  if (directory.empty()) return false;
  struct stat st;
  if (stat(directory.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
    const std::string probe = directory + "test.tst";
    // The probe is ours: whatever stands under its name (a pipe would hold
    // the open for good) goes first, and the open makes a new file.
    unlink(probe.c_str());
    const int fd = open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOCTTY | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    const bool written = write(fd, "test", 4) == 4;
    const bool closed = close(fd) == 0;
    unlink(probe.c_str());
    return written && closed;
  }
  return platform::MakeFolders(directory, 0700);
}

// The exit code when the display went away under the program.
constexpr int kDisplayLostExitCode = 1;

bool MainWindowAlive() { return mainWindow != nullptr && mainWindow->IsCreated(); }

// What must be kept however the program ends; the program objects write the
// same at their end, this is for the ends that never get there.
void SaveSettingsAndStores() {
  if (parameters != nullptr) parameters->Save();
  if (systemVariables != nullptr && !systemVariables->GetPath().empty()) systemVariables->Save();
  // A story running or parked under a card game keeps its read marks and
  // pictures seen in files of its own.
  Scene* const scenes[] = {currentScene, returnScene, suspendedScene};
  for (size_t i = 0; i < std::size(scenes); ++i) {
    const bool seen = std::find(scenes, scenes + i, scenes[i]) != scenes + i;
    if (scenes[i] != nullptr && !seen) scenes[i]->SaveProgress();
  }
}

// One pass of message handling. False when the quit message was read.
bool DrainMessages(platform::Window& queue, MSG& message) {
  while (!platform::DisplayLost() && queue.PeekMessage(message, true)) {
    if (message.message == WM_QUIT) return false;
    // Whatever was queued behind a confirmed close is for a window that is gone.
    if (!MainWindowAlive()) continue;
    if (message.message == WM_SYSKEYDOWN && message.wParam == static_cast<WPARAM>(VK_F4)) {
      // Alt+F4 goes through the close request, never to the window as a key.
      if (mainWindow != nullptr) mainWindow->PostMessage(WM_CLOSE, 0, 0);
      continue;
    }
    // The accelerator table sees each message first; the help viewer is a
    // program of its own here and filters nothing.
    if (TranslateAccelerator(mainWindow, message)) continue;
    MainWndProc(mainWindow, message.message, message.wParam, message.lParam);
  }
  return true;
}

// Exit code of the loop: the quit message's code, or 0 when the scenes ended it.
int RunMainLoop(platform::Platform& p) {
  MSG message;
  // A display that went away is never touched again: each step that draws or
  // asks the window is passed only while it is there.
  const auto lost = [] { return platform::DisplayLost(); };
  for (;;) {
    if (lost()) return kDisplayLostExitCode;
    if (quitRequested && mainWindow != nullptr) mainWindow->PostMessage(WM_CLOSE, 0, 0);
    if (!SceneProc()) {
      DebugPrintf("WinMain() : Scene execution terminated.\n");
      return 0;
    }
    if (lost()) return kDisplayLostExitCode;
    // Only the dirty rectangles are copied to the screen.
    if (directDraw != nullptr) directDraw->Present(false, true);
    // Finished players are collected.
    if (vorbisPlayerManager != nullptr) vorbisPlayerManager->Collect();
    // Notices fade on the frame clock.
    if (notifyMessages != nullptr) notifyMessages->Update(frameTick.load());
    if (!DrainMessages(*p.window, message)) return static_cast<int>(message.wParam);
    if (lost()) return kDisplayLostExitCode;
    UpdateCursorVisibility();
    if (TakePromptPassRequest())
      p.Sleep(kBusyPassPause);
    else
      p.window->WaitMessage(RestUntilNextTick());
  }
}

// A write that never got renamed into place: "<name>.tmp<pid>.<serial>", as
// FileWriter names its temporary files. Only one player runs on a save folder
// at a time (its folder lock), so any such file is left by an earlier one that
// crashed.
bool IsStaleTemporary(const std::string& name) {
  const size_t at = name.rfind(".tmp");
  if (at == std::string::npos || at == 0) return false;
  size_t i = at + 4, digits = 0;
  while (i < name.size() && name[i] >= '0' && name[i] <= '9') ++i, ++digits;
  if (digits == 0 || i >= name.size() || name[i] != '.') return false;
  const size_t serial = ++i;
  while (i < name.size() && name[i] >= '0' && name[i] <= '9') ++i;
  return i == name.size() && i > serial;
}

void RemoveStaleTemporaries(const std::string& directory) {
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(directory, error)) {
    std::error_code ignored;
    if (entry.is_regular_file(ignored) && IsStaleTemporary(entry.path().filename().string())) {
      DebugPrintf("WinMain : %s : left by an earlier run, removed.\n", entry.path().string().c_str());
      std::filesystem::remove(entry.path(), ignored);
    }
  }
}

// Another copy on the same save folder (another login of the user, with a
// runtime folder of its own) is told as one under another logon. A folder
// that takes no lock file is used without one, as a failed instance lock is.
bool TakeSaveFolderLock(platform::FolderLock& lock) {
  if (lock.Acquire(quillmoFDConstants::SaveDirectory) != platform::FolderLockResult::kHeldElsewhere) return true;
  ShowMessageBox(IDS_RUNNING_ELSEWHERE, MB_ICONWARNING);
  return false;
}

int StartAndRun(platform::Platform& p, platform::FolderLock& saveFolderLock, int showCommand) {
  // The title and the window class name from the string table.
  DebugPrintf("WinMain : SaveDirectory = %s\n", quillmoFDConstants::SaveDirectory.c_str());
  CopyEntry(IDS_GAME_TITLE, windowTitle);
  CopyEntry(IDS_WINDOW_CLASS, windowClassName);
  // A second copy raises the first and ends.
  if (!TakeInstanceLock(p)) return 0;
  // The display mode the settings name for full screen.
  if (parameters != nullptr && parameters->GetFullScreenMode() != -1 && screenModeObject != nullptr) {
    DebugPrintf("default screen mode is %d\n", parameters->GetFullScreenMode());
    screenModeObject->SetDefaultScreenMode(parameters->GetFullScreenMode());
  }
  // No input method until the save comment asks for one.
  p.window->EnableTextInput(false);
  // The global variables; a missing file leaves the store empty.
  if (systemVariables != nullptr) {
    systemVariables->SetFileBacked(true);
    systemVariables->SetEncrypted(true);
    systemVariables->SetFile(quillmoFDConstants::SaveDirectory, "system.dat");
    systemVariables->Load();
  }
  // The save directory, made when missing.
  if (!PrepareSaveDirectory(quillmoFDConstants::SaveDirectory)) {
    ShowMessageBox(IDS_SAVE_DIRECTORY_FAILED, MB_ICONERROR);
    return 0;
  }
  // Only the copy that holds the save folder clears what a crash left there.
  if (!TakeSaveFolderLock(saveFolderLock)) return 0;
  RemoveStaleTemporaries(quillmoFDConstants::SaveDirectory);
  RemoveStaleTemporaries(quillmoFDConstants::ProgramDirectory);
  // The ten archives; a missing one ends the start.
  if (!OpenArchives(quillmoFDConstants::ProgramDirectory, ShowMessageBox)) return 0;
  // The main window.
  if (!RegisterMainWindowClass() || !CreateMainWindow(showCommand)) return 0;
  // The help file opens in the desktop's viewer, which needs no set-up; the
  // accelerator table is built in (runtime/frame/Accelerators). A playing movie
  // runs its own loop; the messages it does not handle take the usual way.
  if (moviePlayer != nullptr) {
    moviePlayer->SetDispatcher([](const MSG& m) {
      if (!MainWindowAlive()) return;
      if (!TranslateAccelerator(mainWindow, m)) MainWndProc(mainWindow, m.message, m.wParam, m.lParam);
    });
  }
  // The list of pictures seen, "cgv.dat", through the story layer's hook.
  if (upperObjectHooks.loadSaved) upperObjectHooks.loadSaved();
  // "TaskbarCreated": this desktop has no tray; the panic key hides the window instead.
  // Sound; failures here leave the program silent, not stopped.
  if (soundDevice != nullptr) {
    soundDevice->Create(mainWindow);
    if (silentSound != nullptr) silentSound->Create(soundDevice);
  }
  // The window timer.
  const bool timerStarted = p.window->SetTimer(kWindowTimer, kWindowTimerPeriod);
  // The presenter and the frame pictures.
  if (!InitGraphics(mainWindow)) {
    ShowMessageBox(kGraphicsFailureMessage, MB_ICONERROR);
    if (timerStarted) p.window->KillTimer(kWindowTimer);
    return 0;
  }
  // The system report, unless Shift is held.
  if (!p.window->IsKeyDown(VK_SHIFT)) WriteSystemReport(SystemReportHeader());
  // Full screen when the settings recorded it; a switch the display refuses leaves the window, and the settings say so.
  if (parameters != nullptr && screenModeObject != nullptr && parameters->GetScreenMode() &&
      !screenModeObject->SetFullScreen(true))
    parameters->SetScreenMode(false);
  // The title menu is the first scene.
  currentScene = nullptr;
  nextScene = makeMainMenuScene != nullptr ? makeMainMenuScene() : nullptr;
  // The main loop, then the way out.
  const int exitCode = RunMainLoop(p);
  shutdownProc();
  if (timerStarted && mainWindow != nullptr && !platform::DisplayLost()) p.window->KillTimer(kWindowTimer);
  return exitCode;
}
}  // namespace

int WinMain(int showCommand) {
  platform::Platform* p = platform::Current();
  if (p == nullptr || !p->window) return 0;
  // Before the first file is written (the report, the settings).
  platform::IgnoreFileSizeSignal();
  ResetFrameFlags();
  int exitCode;
  // Outlives the objects, which write the settings and the stores at their end.
  platform::FolderLock saveFolderLock;
  {
    ProgramObjects objects;
    // The desktop may end the process right after this, from inside its display library.
    platform::SetDisplayLostHandler(&SaveSettingsAndStores);
    exitCode = StartAndRun(*p, saveFolderLock, showCommand);
    platform::SetDisplayLostHandler(nullptr);
    // A loop ended by the scenes leaves the window up; it goes before the objects do.
    DestroyMainWindow();
    ResetSceneDriver();
  }
  if (p->instanceLock) p->instanceLock->Release();
  return exitCode;
}

bool RegisterMainWindowClass() { return windowClassName[0] != '\0'; }

int CreateMainWindow(int showCommand) {
  platform::Platform* p = platform::Current();
  platform::Window& window = *p->window;
  const platform::DisplayMetrics desktop = window.GetDisplayMetrics();
  if (desktop.screenWidth < kFrameWidth || desktop.screenHeight < kFrameHeight) {
    DebugPrintf("画面せますぎ: %d x %d pixel\n", desktop.screenWidth, desktop.screenHeight);
    if (ShowMessageBox(IDS_SCREEN_TOO_SMALL, MB_YESNO) == IDNO || platform::TerminationRequested()) return 0;
  }
  // The frame and caption sizes are the window's own: it exists (hidden) before they are read.
  if (!window.Create(windowClassName, windowTitle, kFrameWidth, kFrameHeight)) return 0;
  const platform::DisplayMetrics metrics = window.GetDisplayMetrics();
  const int outerWidth = kFrameWidth + 2 * metrics.fixedFrameWidth;
  const int outerHeight = kFrameHeight + metrics.captionHeight + 2 * metrics.fixedFrameHeight;
  if (outerWidth > metrics.fullScreenClientWidth || outerHeight > metrics.fullScreenClientHeight) {
    DebugPrintf("画面せますぎ2: %d x %d pixel\n", metrics.screenWidth, metrics.screenHeight);
    if (parameters != nullptr) {
      if (!parameters->GetScreenMode() &&
          (ShowMessageBox(IDS_ASK_FULL_SCREEN, MB_YESNO) == IDNO || platform::TerminationRequested())) {
        window.Destroy();
        return 0;
      }
      parameters->SetScreenMode(true);  // saves the settings
      forcedFullScreen = true;
    }
  }
  mainWindow = &window;
  // Centred in the work area, never above or left of it.
  const RECT& work = metrics.workArea;
  const int left = work.left + std::max(0, (int(work.right - work.left) - outerWidth) / 2);
  const int top = work.top + std::max(0, (int(work.bottom - work.top) - outerHeight) / 2);
  window.Move(left, top, outerWidth, outerHeight);
  window.Show(showCommand);
  return 1;
}

LRESULT DefWindowProc(platform::Window*, UINT message, WPARAM, LPARAM) {
  if (message == WM_CLOSE) DestroyMainWindow();
  return 0;
}

void DestroyMainWindow() {
  platform::Window* window = mainWindow;
  if (window == nullptr) return;
  if (platform::DisplayLost()) {
    // The window went with the display: what is left is the program's own.
    ReleaseScenes();
    mainWindow = nullptr;
    return;
  }
  if (!window->IsCreated()) return;
  // Full screen is left while the window exists; the setting stays as it is.
  if (screenModeObject != nullptr) screenModeObject->LeaveForExit();
  MainWndProc(window, WM_DESTROY, 0, 0);
  platform::Platform* p = platform::Current();
  // The presenter and the surface draw into the window, so they go first.
  if (directDraw != nullptr) directDraw->Release();
  if (p != nullptr && p->surface && p->surface->IsOpen()) p->surface->Close();
  window->Destroy();
  mainWindow = nullptr;
}

void shutdownProc() {
  DebugPrintf("shutdownProc() is called.\n");
  if (currentScene != nullptr) currentScene->Shutdown();
  if (vorbisPlayerManager != nullptr) vorbisPlayerManager->StopAll();
  for (Scene** slot : {&suspendedScene, &returnScene, &currentScene}) {
    Scene* scene = *slot;
    *slot = nullptr;
    delete scene;
  }
}

int ReturnMinusOne(const std::string&) { return -1; }
