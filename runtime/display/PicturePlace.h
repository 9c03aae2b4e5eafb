// The places outside input (a script, a save) may give a picture on the
// frame: a stand's x, the offsets of a background's window. They are held to
// the frame widened on each side by the widest picture there can be
// (CImage::kMaxSide): a picture placed beyond lies wholly off the screen
// whatever its size, so holding it there changes nothing shown, and every
// edge worked out from a place and a picture's size fits in 32 bits.
#pragma once
#include <algorithm>
#include <cstdint>

#include "platform/FrameSize.h"
#include "runtime/image/CImage.h"

inline constexpr int32_t kPicturePlaceLimit = CImage::kMaxSide + kFrameWidth;

constexpr int32_t HeldPicturePlace(int32_t place) {
  return std::clamp(place, -kPicturePlaceLimit, kPicturePlaceLimit);
}

// Where a window of frameSide pixels onto a picture side pixels long starts,
// asked at `offset`: held so that the window stays on the picture, and 0 for
// a picture no longer than the window (the rest of the screen stays black).
constexpr int32_t WindowOnPicture(int64_t offset, int64_t side, int32_t frameSide) {
  return static_cast<int32_t>(std::max<int64_t>(std::min<int64_t>(offset, side - frameSide), 0));
}
