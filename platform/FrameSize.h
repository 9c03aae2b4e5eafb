// The size of the picture the whole system draws. Every scene, overlay and
// movie composes into a frame of this size, and pointer positions reach the
// system in its coordinates however the window is scaled or letter-boxed.
#pragma once

inline constexpr int kFrameWidth = 800;
inline constexpr int kFrameHeight = 600;
