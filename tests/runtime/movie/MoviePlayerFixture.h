// A headless stage for the movie player: the headless platform with input at
// set times and every presented picture kept, and a data source of named
// byte blocks.
#pragma once
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/headless/HeadlessPlatform.h"
#include "platform/headless/HeadlessSoundOutput.h"
#include "runtime/io/DataSource.h"

namespace movie_test {

class EntrySource : public DataSource {
 public:
  std::map<std::string, std::vector<uint8_t>> entries;
  const std::vector<uint8_t>* open = nullptr;
  uint64_t position = 0;
  std::string entryName;
  int entryCloses = 0;

  bool Open(const char*) override { return true; }
  bool OpenPart(const char*) override { return false; }
  bool Close() override { return CloseEntry(); }
  bool OpenEntry(const char* name) override {
    entryName = name;
    auto it = entries.find(name);
    open = it == entries.end() ? nullptr : &it->second;
    position = 0;
    return open != nullptr;
  }
  int32_t Read(void* buffer, uint32_t count) override;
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

// The headless platform, with a listener that hears the sound as time passes.
struct MoviePlatform : platform::HeadlessPlatform {
  platform::HeadlessSoundOutput* listener = nullptr;
  std::vector<int16_t> heard;
  void Sleep(unsigned milliseconds) override;
};

// Installs a MoviePlatform for one test. Scripted input arrives at its time on
// the manual clock; every picture presented is kept with the time it was shown.
struct Stage {
  struct Timed {
    uint64_t at;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
  };
  struct Shot {
    uint64_t at;
    std::vector<uint8_t> pixels;
  };

  MoviePlatform* host;
  platform::HeadlessWindow* window;
  platform::HeadlessSurface* surface;
  std::deque<Timed> script;
  std::vector<Shot> shots;

  Stage();
  ~Stage();
  void At(uint64_t milliseconds, UINT message, WPARAM wParam = 0, LPARAM lParam = 0);

 private:
  void Watch();
  int presentsSeen = 0;
  std::unique_ptr<platform::Platform> previous;
};

}  // namespace movie_test
