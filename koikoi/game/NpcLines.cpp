/*
 * Turns a game message into a spoken line number through a table indexed by message number.
 */
#include "koikoi/game/NpcLines.h"

namespace {
static_assert(NpcMessageNumber(NpcMessage::kHumanStop) == npc_lines::kMessageCount - 1);
constexpr int kLineOfMessage[npc_lines::kMessageCount] = {
    1, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 18, 17, -1, -1, 19, 20, 21, 22,
};
}  // namespace

int NpcLineOfMessage(NpcMessage message) {
  const int number = NpcMessageNumber(message);
  if (number < 0 || number >= npc_lines::kMessageCount) return -1;
  return kLineOfMessage[number];
}
