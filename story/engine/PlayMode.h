// How the story moves on by itself: not at all (each message waits for the
// player), on its own after each message (auto), or through messages already
// read without stopping (skip). Holding Ctrl skips as well, without being a
// mode of its own (PlayControl::IsSkipping).
#pragma once
#include <cstdint>

enum class PlayMode : uint8_t {
  kNormal = 0,
  kAuto = 1,
  kSkip = 2,
};
