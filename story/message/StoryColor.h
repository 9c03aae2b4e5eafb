// The one colour type of the story. Every colour literal of the story (in
// code, in scripts, in saved contexts) is a COLORREF value written in hex:
// red in bits 0-7, green in 8-15, blue in 16-23, so 0xC8C8FF is red 255,
// green 200, blue 200, and 0x64FAFA a pale yellow. It goes unchanged to the
// text drawer and the picture fills, which take that layout too. Only the
// settings' constant colour is stored the other way round (0xAARRGGBB) and
// is read through FromArgb. Pixels of a 32-bit picture are a third layout
// (blue in the lowest byte); Pixel() gives it.
#pragma once
#include <cstdint>

struct StoryColor {
  uint32_t value = 0;  // COLORREF

  static constexpr StoryColor FromColorRef(uint32_t colorRef) { return StoryColor{colorRef & 0xFFFFFFu}; }
  static constexpr StoryColor FromRgb(uint8_t red, uint8_t green, uint8_t blue) {
    return StoryColor{static_cast<uint32_t>(red) | (static_cast<uint32_t>(green) << 8) |
                      (static_cast<uint32_t>(blue) << 16)};
  }
  // A settings colour 0xAARRGGBB; its alpha is returned apart.
  static constexpr StoryColor FromArgb(uint32_t argb, uint8_t* alpha = nullptr) {
    if (alpha) *alpha = static_cast<uint8_t>(argb >> 24);
    return FromRgb(static_cast<uint8_t>(argb >> 16), static_cast<uint8_t>(argb >> 8), static_cast<uint8_t>(argb));
  }

  constexpr uint8_t Red() const { return static_cast<uint8_t>(value); }
  constexpr uint8_t Green() const { return static_cast<uint8_t>(value >> 8); }
  constexpr uint8_t Blue() const { return static_cast<uint8_t>(value >> 16); }
  constexpr uint32_t ColorRef() const { return value; }
  // The stored form of a 32-bit picture's pixel read as one little-endian word.
  constexpr uint32_t Pixel(uint8_t alpha) const {
    return (static_cast<uint32_t>(alpha) << 24) | (static_cast<uint32_t>(Red()) << 16) |
           (static_cast<uint32_t>(Green()) << 8) | Blue();
  }
  constexpr bool operator==(const StoryColor& other) const { return value == other.value; }
};

// The colours the story uses by name.
inline constexpr StoryColor kStoryWhite = StoryColor::FromColorRef(0xFFFFFF);
