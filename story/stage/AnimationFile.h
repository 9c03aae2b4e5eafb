// Reader of animation files (".ani"): the face parts of one picture, each a
// small picture with its place inside that picture.
//
// Layout, all numbers unsigned 16-bit little-endian, nothing padded: a header
// of FormatVersion (0x0100), Patterns, ScriptSize and EntryCount; then
// Patterns layers, each a NUL-ended Shift-JIS name "charName patternName"
// (split at the first space), Width, Height, Depth, OffsetX, OffsetY, and the
// pixels, rows top-down in the in-memory picture layout.
//
// The file comes from outside, so the reader is bounded: at most kMaxLayers
// layers, names of at most kMaxNameBytes, sides of at most kMaxSide, 32-bit
// pixels (24-bit ones are widened, opaque), and kMaxPixelBytes of pixels per
// file; sizes are computed in 64 bits. Each layer is handed over as soon as it
// is complete, so a damaged file leaves the layers before the damage.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "story/stage/PartPicture.h"

class DataSource;

struct AnimationLayer {
  std::string layerName;  // the whole name, the key of the part
  std::string charName;
  std::string patternName;
  std::unique_ptr<PartPicture> picture;  // 32-bit, named after the file, with its offset
};

namespace animation_file {

constexpr uint16_t kFormatVersion = 0x0100;
constexpr uint32_t kMaxLayers = 256;
constexpr uint32_t kMaxNameBytes = 256;
constexpr int32_t kMaxSide = 2048;
constexpr uint64_t kMaxPixelBytes = 64ull << 20;

// The animation file of a picture: the text after the last "." becomes "ani";
// a name without "." gets ".ani" appended.
std::string NameFor(const std::string& pictureName);

// Reads the open entry from its current position; take receives each layer.
// False, after one debug line, at the first damage or refused field.
bool Read(DataSource& entry, const std::string& fileName, const std::function<void(AnimationLayer&&)>& take);

}  // namespace animation_file
