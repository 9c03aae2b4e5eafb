// Runs a sound description: the story's sound effects and voices, made from
// noise, resonators and a pulse source, and encoded as Ogg Vorbis in the
// formats the player expects (effects 22050 Hz stereo, voices 44100 Hz mono).
//
//   effect FILE KIND SECONDS       KIND: door, steps or wind (wind loops
//                                  without a seam)
//   voice FILE PITCH SEED "SYLLABLES"
//                                  a spoken-sounding line: romanised
//                                  syllables ("ka ze _ ga"), "_" a pause,
//                                  PITCH the speaker's base pitch in Hz
//
// The same description always gives the same samples.
#pragma once
#include <string>
#include <vector>

class SoundClips {
 public:
  bool Run(const std::string& descriptionPath, const std::string& outDir, std::string& error);

  // Interleaved stereo at 22050 Hz, -1..1; empty for an unknown kind.
  static std::vector<float> Effect(const std::string& kind, double seconds);
  // Mono at 44100 Hz, -1..1. pace scales every syllable's length; a
  // longest above 0 shortens them further so that the clip lasts at most
  // that many seconds.
  static std::vector<float> Voice(double pitch, unsigned seed, const std::vector<std::string>& syllables,
                                  double pace = 1.0, double longest = 0.0);
};
