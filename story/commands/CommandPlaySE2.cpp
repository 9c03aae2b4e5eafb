/*
 * Creates the second-channel sound effect command; everything else is inherited.
 */
#include "story/commands/CommandPlaySE2.h"

std::unique_ptr<Command> CommandPlaySE2::Create() const { return Make<CommandPlaySE2>(); }
