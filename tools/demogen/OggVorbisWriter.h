// Encodes interleaved float samples as an Ogg Vorbis file with libvorbisenc.
// The last page's position is the exact sample count, so a decoder gives
// back exactly as many samples as went in.
#pragma once
#include <string>
#include <vector>

bool WriteOggVorbis(const std::string& path, const std::vector<float>& interleaved, int channels, int rate,
                    float quality, std::string& error);
