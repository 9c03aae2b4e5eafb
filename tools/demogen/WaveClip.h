// Short sound clips for the demo, written as the plain WAVE form the player's
// clip reader takes: the 44-byte RIFF header with one "fmt " and one "data"
// chunk, 16-bit mono PCM at 22050 Hz, nothing else in the file.
//
// A tone description has one step a line ("#" starts a comment):
//   note HZ MS [LEVEL]      a bell-like tone with a soft start and a decay
//   glide FROM TO MS [LEVEL] a tone sliding between two pitches (a voice's sigh)
//   rest MS
// LEVEL is the peak, 0..1 (0.5 when left out). At most 10 s in all.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

constexpr int kWaveClipRate = 22050;

// The samples of a description; false with "line N: what" on a bad line.
bool RenderTone(const std::string& descriptionText, std::vector<int16_t>& samples, std::string& error);
// The whole file: header and samples.
std::vector<uint8_t> EncodeWaveClip(const std::vector<int16_t>& samples);
// Reads the description and writes the clip through a temporary file.
bool WriteWaveClip(const std::string& descriptionPath, const std::string& outPath, std::string& error);
