// Small pictures for the scenario menus, written into a world's system
// folder, and a story scene that records the script it was started with.
#pragma once
#include <string>
#include <vector>

#include "platform/Win32Types.h"
#include "runtime/scene/Scene.h"

namespace menus_test {

// Colours of the fixture (COLORREF).
constexpr COLORREF kStoryModeColour = RGB(0x30, 0x28, 0x50);
COLORREF DescriptionColour(int d);
COLORREF StoryButtonColour(int i);
COLORREF TGColour(int i);  // a button's place in "TGMenuOver.png"
constexpr COLORREF kTGBackgroundColour = RGB(0x18, 0x40, 0x30);
constexpr COLORREF kTGOverColour = RGB(0x60, 0x50, 0x10);

// Item masks of the scenario-menu fixture, each the size of its item's
// rectangle and opaque all over except:
//   item 0 transparent where x >= 240 (where item 5 lies over it)
//   item 1 transparent where y >= 160 (where item 6 lies under it)
//   item 2 alpha 0x80 where x < 208 and 0x7F to the right
//   item 6 transparent where y >= 352 (where item 5 begins)
// `skip` names pictures left out; `oversized` are written 800x600.
void WriteStoryMenuPictures(const std::string& folder, const std::vector<std::string>& skip = {},
                            const std::vector<std::string>& oversized = {});
void WriteTGMenuPictures(const std::string& folder, const std::vector<std::string>& skip = {});

// The stand-in story scene: every one made is counted with the start script
// in effect when it was made.
class RecordedStory : public Scene {
 public:
  explicit RecordedStory(std::string script) : script(std::move(script)) {}
  std::string script;
};
extern std::vector<std::string> storiesStarted;
Scene* MakeRecordedStory();

uint32_t Stored(COLORREF c);

}  // namespace menus_test
