// The story's text before any script sets it: white message glyphs of 22
// pixels with ruby of 10. The context starts from these, the message panel
// sizes its drawers with them whenever its mode changes, and the settings
// show their font sample at this size.
#pragma once
#include <cstdint>

struct StoryFont {
  static constexpr uint32_t kColour = 0xFFFFFF;
  static constexpr int32_t kSize = 22;
  static constexpr int32_t kRubySize = 10;
};
