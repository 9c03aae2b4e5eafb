// Which of the opponent's spoken lines (1..22) goes with each game message
// (0..20). Lines 2 to 4 belong to the dealer decision and no message maps to
// them; messages 15 and 16 have no line.
#pragma once

namespace npc_lines {
constexpr int kMessageCount = 21;
constexpr int kGreeting = 2;
constexpr int kPlayerDeals = 3;
constexpr int kNpcDeals = 4;
}  // namespace npc_lines

// -1 for a message without a line and for numbers outside 0..20.
int NpcLineOfMessage(int message);
