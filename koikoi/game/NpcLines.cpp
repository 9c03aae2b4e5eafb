#include "koikoi/game/NpcLines.h"

namespace {
constexpr int kLineOfMessage[npc_lines::kMessageCount] = {
    1, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 18, 17, -1, -1, 19, 20, 21, 22,
};
}  // namespace

int NpcLineOfMessage(int message) {
  if (message < 0 || message >= npc_lines::kMessageCount) return -1;
  return kLineOfMessage[message];
}
