/*
 * Parses an animation in one forward pass over the source: an 8-byte header, then for each layer a
 * zero-ended name, ten bytes of fields and the raw pixels. Each finished layer goes to the
 * callback before the next one is read, so a failure further on returns false after earlier layers
 * have already been delivered. A caller that wants all or nothing has to collect them and drop
 * them on false.
 */
#include "story/stage/AnimationFile.h"

#include <cstring>

#include "platform/DebugOutput.h"
#include "runtime/io/DataSource.h"

namespace animation_file {
namespace {

// Low byte first, whatever the host's byte order or the pointer's alignment: bytes 34 12 give
// 0x1234.
uint16_t U16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

// Reads exactly count bytes; a source may deliver an entry in pieces.
bool ReadAll(DataSource& entry, void* buffer, uint32_t count) {
  uint8_t* out = static_cast<uint8_t*>(buffer);
  while (count > 0) {
    const int32_t got = entry.Read(out, count);
    // End of data and a read error both end here; the buffer may then be partly filled.
    if (got <= 0) return false;
    out += got;
    count -= static_cast<uint32_t>(got);
  }
  return true;
}

// The length is not stored, so the name is read byte by byte to stop exactly where the layer
// fields begin. The terminator is tested before the limit, so a name of exactly kMaxNameBytes
// still passes.
bool ReadName(DataSource& entry, std::string& name) {
  name.clear();
  for (;;) {
    char c = 0;
    if (entry.Read(&c, 1) != 1) return false;
    if (c == '\0') return true;
    if (name.size() >= kMaxNameBytes) return false;
    name.push_back(c);
  }
}

// 24-bit rows widened in place to 32 bits, alpha 255; the store holds 32 bits.
void Widen24(PartPicture& picture) {
  uint8_t* bits = picture.Bits();
  const size_t pixels = size_t(picture.Width()) * size_t(picture.Height());
  // Runs from the last pixel down, because pixel i moves from byte 3i up to 4i and a forward pass
  // would overwrite pixels not yet read. The three locals matter too: pixel 1 reads bytes 3-5 and
  // writes 4-7.
  for (size_t i = pixels; i-- > 0;) {
    const uint8_t b = bits[i * 3], g = bits[i * 3 + 1], r = bits[i * 3 + 2];
    bits[i * 4] = b;
    bits[i * 4 + 1] = g;
    bits[i * 4 + 2] = r;
    bits[i * 4 + 3] = 0xFF;
  }
}

}  // namespace

std::string NameFor(const std::string& pictureName) {
  const size_t dot = pictureName.rfind('.');
  if (dot == std::string::npos) return pictureName + ".ani";
  return pictureName.substr(0, dot + 1) + "ani";
}

bool Read(DataSource& entry, const std::string& fileName, const std::function<void(AnimationLayer&&)>& take) {
  const char* file = fileName.c_str();
  uint8_t header[8];
  if (!ReadAll(entry, header, sizeof header)) {
    DebugPrintf("Stage::loadAnimation() : %s : animation header reading failed\n", file);
    return false;
  }
  const uint16_t version = U16(header), patterns = U16(header + 2);
  DebugPrintf("Stage::loadAnimation() : Dump of animation file header.\n");
  DebugPrintf("\tFormatVersion: %08X\n", version);
  DebugPrintf("\tPatterns: %d\n", patterns);
  // This field and the next are only logged; the pattern count alone drives the loop.
  DebugPrintf("\tScriptSize: %d\n", U16(header + 4));
  DebugPrintf("\tEntryCount: %d\n", U16(header + 6));
  if (version != kFormatVersion) {
    DebugPrintf("Stage::loadAnimation() : %s : illegal format version %08X\n", file, version);
    return false;
  }
  if (patterns > kMaxLayers) {
    DebugPrintf("Stage::loadAnimation() : %s : %d layers, more than %u\n", file, patterns, kMaxLayers);
    return false;
  }
  uint64_t pixelBytes = 0;
  for (int i = 0; i < patterns; ++i) {
    AnimationLayer layer;
    if (!ReadName(entry, layer.layerName)) {
      DebugPrintf("Stage::loadAnimation() : %s : layer name read failed at layer %d\n", file, i);
      return false;
    }
    DebugPrintf("\tlayer %d : name=%s\n", i, layer.layerName.c_str());
    // Splits at the first space: "A B C" gives "A" and "B C".
    const size_t space = layer.layerName.find(' ');
    if (space == std::string::npos) {
      DebugPrintf("Stage::loadAnimation() : %s : illegal layer name(%s) at %d\n", file, layer.layerName.c_str(), i);
      return false;
    }
    layer.charName = layer.layerName.substr(0, space);
    layer.patternName = layer.layerName.substr(space + 1);
    DebugPrintf("\t( charName=[%s], patternName=[%s]\n", layer.charName.c_str(), layer.patternName.c_str());
    uint8_t fields[10];
    if (!ReadAll(entry, fields, sizeof fields)) {
      DebugPrintf("Stage::loadAnimation() : %s : layer header read failed at layer %d\n", file, i);
      return false;
    }
    const int32_t width = U16(fields), height = U16(fields + 2), depth = U16(fields + 4);
    DebugPrintf("\tWidth: %d\n", width);
    DebugPrintf("\tHeight: %d\n", height);
    DebugPrintf("\tDepth: %d\n", depth);
    DebugPrintf("\tOffset: ( %d, %d )\n", U16(fields + 6), U16(fields + 8));
    // Widened to 64 bits before multiplying, as three 16-bit fields can exceed 32 bits.
    const uint64_t size = uint64_t(depth / 8) * uint64_t(height) * uint64_t(width);
    DebugPrintf("\timage size: %llu\n", static_cast<unsigned long long>(size));
    // Tested before the picture is created. A 24-bit layer is charged four bytes a pixel, its size
    // once widened: 640x480 counts 1228800, though 921600 are read.
    if ((depth != 32 && depth != 24) || width < 1 || height < 1 || width > kMaxSide || height > kMaxSide ||
        pixelBytes + uint64_t(width) * uint64_t(height) * 4 > kMaxPixelBytes) {
      DebugPrintf("Stage::loadAnimation() : %s : layer %d of %dx%d at %d bits refused\n", file, i, width, height,
                  depth);
      return false;
    }
    layer.picture = std::make_unique<PartPicture>();
    if (!layer.picture->Create(width, height, 32)) {
      DebugPrintf("Stage::loadAnimation() : %s : layer image creation failed at layer %d\n", file, i);
      return false;
    }
    // Runs over the whole file, so the cap limits the sum of its layers.
    pixelBytes += layer.picture->Size();
    if (!ReadAll(entry, layer.picture->Bits(), static_cast<uint32_t>(size))) {
      DebugPrintf("Stage::loadAnimation() : %s : layer image read failed at layer %d\n", file, i);
      return false;
    }
    if (depth == 24) Widen24(*layer.picture);
    layer.picture->SetName(fileName);
    layer.picture->offsetX = U16(fields + 6);
    layer.picture->offsetY = U16(fields + 8);
    take(std::move(layer));
  }
  return true;
}

}  // namespace animation_file
