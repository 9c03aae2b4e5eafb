// A headless stage for the movie player: a hand-driven clock, a window whose
// messages arrive at set times, a surface that keeps what was drawn, and a
// data source of named byte blocks.
#pragma once
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/Platform.h"
#include "platform/headless/HeadlessSoundOutput.h"
#include "runtime/DataSource.h"

namespace movie_test {

// Serves blocks held in memory, with at most one open at a time. The open entry is a pointer into
// the map: adding other entries leaves it valid, but erasing the open one does not.
class EntrySource : public DataSource {
 public:
  std::map<std::string, std::vector<uint8_t>> entries;
  const std::vector<uint8_t>* open = nullptr;
  uint64_t position = 0;
  std::string entryName;
  // Counts only closes that found an entry open, so closing twice in a row adds one.
  int entryCloses = 0;

  bool Open(const char*) override { return true; }
  bool OpenPart(const char*) override { return false; }
  // Close and Reset both end in CloseEntry, so either of them counts as a close when an entry is
  // open.
  bool Close() override { return CloseEntry(); }
  // A name that is not in the map is still recorded, but leaves nothing open. Opening a second
  // entry over an open one replaces it without raising entryCloses.
  bool OpenEntry(const char* name) override {
    entryName = name;
    auto it = entries.find(name);
    open = it == entries.end() ? nullptr : &it->second;
    position = 0;
    return open != nullptr;
  }
  int32_t Read(void* buffer, uint32_t count) override;
  // Accepts an offset past the end; the next Read then returns 0, while Read with nothing open
  // returns -1.
  bool Seek(uint32_t to) override {
    if (!open) return false;
    position = to;
    return true;
  }
  bool CloseEntry() override {
    if (open) ++entryCloses;
    open = nullptr;
    return true;
  }
  bool Reset() override { return Close(); }
  uint32_t Size() override { return open ? uint32_t(open->size()) : 0; }
  std::unique_ptr<DataSource> Clone() override { return nullptr; }
  const std::string& GetEntryName() override { return entryName; }
};

struct TimedMessage {
  uint64_t at;  // milliseconds on the test clock
  MSG msg;
};

class TestWindow : public platform::Window {
 public:
  // Must be in order of time, since PeekMessage takes from the front and At appends without
  // sorting.
  std::deque<TimedMessage> script;
  std::vector<MSG> posted;
  std::vector<int> quits;
  // Borrowed from the platform and read by PeekMessage once the script has an entry, so it must be
  // set by then; Stage does this.
  const uint64_t* clock = nullptr;

  bool Create(const std::string&, const std::string&, int, int) override { return true; }
  void Destroy() override {}
  bool IsCreated() const override { return true; }
  void Show(int) override {}
  bool IsMinimized() const override { return false; }
  bool IsVisible() const override { return true; }
  void BringToFront() override {}
  void SetTitle(const std::string&) override {}
  void Move(int, int, int, int) override {}
  RECT GetWindowRect() const override { return {0, 0, 800, 600}; }
  platform::DisplayMetrics GetDisplayMetrics() const override { return {}; }
  bool PeekMessage(MSG& message, bool remove) override;
  // Posted messages are only recorded. They do not join the script, so PeekMessage does not hand
  // them back.
  void PostMessage(UINT message, WPARAM wParam, LPARAM lParam) override {
    MSG m;
    m.message = message;
    m.wParam = wParam;
    m.lParam = lParam;
    posted.push_back(m);
  }
  // Only the exit code is kept; no quit message reaches the script, so a test that wants one must
  // queue it with At.
  void PostQuitMessage(int exitCode) override { quits.push_back(exitCode); }
  bool SetTimer(UINT, UINT) override { return true; }
  void KillTimer(UINT) override {}
  bool IsKeyDown(int) const override { return false; }
  POINT GetCursorPos() const override { return {}; }
  void SetCursorPos(POINT) override {}
  void ShowCursor(bool) override {}
  void SetCapture(bool) override {}
  bool HasFocus() const override { return true; }
  void EnableTextInput(bool) override {}
};

// Keeps the 800x600 picture and a copy of it at every present.
class TestSurface : public platform::PresenterSurface {
 public:
  // Four bytes a pixel with no padding between rows, 1,920,000 bytes in all, starting as zeros.
  // Upload relies on this layout.
  std::vector<uint8_t> pixels = std::vector<uint8_t>(800 * 600 * 4, 0);
  // A full copy of the picture, so later uploads do not change earlier shots; each present costs
  // another 1,920,000 bytes.
  struct Shot {
    uint64_t at;
    std::vector<uint8_t> pixels;
  };
  std::vector<Shot> shots;
  std::vector<RECT> uploads;
  const uint64_t* clock = nullptr;

  bool Open(int, int) override { return true; }
  void Close() override {}
  bool IsOpen() const override { return true; }
  void Upload(const uint8_t* from, int pitch, const RECT& rect) override;
  void Present() override { shots.push_back({*clock, pixels}); }
};

class TestPlatform : public platform::Platform {
 public:
  // The window and surface of a Stage hold the address of this field, so changing it moves time
  // for them as well.
  uint64_t now = 0;
  // When set, every sleep lets a listener hear that much sound.
  platform::HeadlessSoundOutput* listener = nullptr;
  std::vector<int16_t> heard;

  uint64_t Milliseconds() override { return now; }
  void Sleep(unsigned milliseconds) override;
};

// Installs a TestPlatform with a TestWindow and TestSurface for one test.
struct Stage {
  // Borrowed pointers: the platform owns the window and surface, and is itself handed over to
  // platform::Install. Do not use them once the Stage is gone.
  TestPlatform* host;
  TestWindow* window;
  TestSurface* surface;
  Stage();
  ~Stage();
  // Times are absolute on the test clock, not delays from now, and calls must be made in rising
  // order of time.
  void At(uint64_t milliseconds, UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
};

}  // namespace movie_test
