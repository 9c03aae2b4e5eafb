// Makes small MPEG-1 system streams in memory for the movie tests: a colour
// pattern that moves one step per frame and, when asked, a 440 Hz tone.
#pragma once
#include <cstdint>
#include <vector>

namespace test_movie {

struct Options {
  int width = 64;
  int height = 48;
  int frames = 25;
  int fps = 25;
  bool audio = true;
  // Grain on every pixel at the finest quantiser: a large stream for the same length.
  bool grain = false;
  const char* muxer = "mpeg";  // or "avi"
};

std::vector<uint8_t> Make(const Options& options);
// The default movie, made once: 64x48, 25 pictures at 25 a second, with the tone.
const std::vector<uint8_t>& OneSecond();

// The colour the pattern has at a pixel of a frame, as B, G, R.
void PatternColour(int frame, int x, int y, uint8_t bgr[3]);

}  // namespace test_movie
