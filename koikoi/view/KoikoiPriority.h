// Display-list priorities of the card game's layers (lower is drawn first):
// the one place they are written; every layer of the table, the panels, the
// movers, the face and the balloon takes its priority from here.
#pragma once
#include <cstdint>

namespace koikoi_priority {
constexpr int32_t kBackground = 10100;
constexpr int32_t kFace = 10101;
constexpr int32_t kPlayerMask = 10103;
constexpr int32_t kInstruction = 10104;
constexpr int32_t kTable = 10105;
constexpr int32_t kDeck = 10106;
constexpr int32_t kButtons = 10107;
// One per mover slot: kMovers + slot.
constexpr int32_t kMovers = 10108;
constexpr int32_t kPanels = 10109;
constexpr int32_t kBalloon = 10209;
constexpr int32_t kZoom = 10210;
}  // namespace koikoi_priority
