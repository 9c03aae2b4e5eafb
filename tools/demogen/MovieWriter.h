// Runs a movie description: short MPEG-1 system streams (mpeg1video with mp2
// sound) of a painted night scene, as the story's movie archive holds them.
//
//   movie FILE WIDTH HEIGHT SECONDS
//        25 pictures a second: a sky that darkens, a moon that rises over a
//        hill with flickering lanterns, a soft chord; fades in and out
//
// The same description always gives the same pictures and sound.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

class MovieWriter {
 public:
  bool Run(const std::string& descriptionPath, const std::string& outDir, std::string& error);
  // The movie as bytes; empty (with error) when it cannot be made.
  static std::vector<uint8_t> Make(int width, int height, double seconds, std::string& error);
};
