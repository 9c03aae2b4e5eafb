// Which of the opponent's spoken lines (1..22) goes with each game message.
// Lines 2 to 4 belong to the dealer decision and no message maps to them;
// messages 15 and 16 have no line.
#pragma once
#include "koikoi/rules/NpcMessage.h"

namespace npc_lines {
constexpr int kMessageCount = 21;
constexpr int kGreeting = 2;
constexpr int kPlayerDeals = 3;
constexpr int kNpcDeals = 4;
}  // namespace npc_lines

// -1 for a message without a line and for numbers outside the messages.
int NpcLineOfMessage(NpcMessage message);
