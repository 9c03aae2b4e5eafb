// A slot's text as plain characters for the text drawer, which would take
// "\", "#" and "{" as its own marks: those become their full-width forms,
// control bytes are dropped and a lone lead byte at the end goes too. Only
// what is shown changes; the file keeps its bytes.
#pragma once
#include <string>

std::string PlainSlotText(const std::string& text);
