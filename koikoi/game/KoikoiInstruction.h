// What the instruction strip above the player's hand says: which card the
// game waits for the player to choose, or nothing.
#pragma once

enum class Instruction : int { kHide = -1, kHandCard = 0, kFieldCard = 1 };
