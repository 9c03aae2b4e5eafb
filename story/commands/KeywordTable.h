// The script language's 36 keywords with the makers of their commands. The
// engine hands this table to every pool it makes; the pool ranks the
// keywords in byte order to give each its type id.
#pragma once
#include "story/script/ScriptEngineInterface.h"

const KeywordTable& StandardKeywords();
