// A slot's text as plain characters for the text drawer, which would take
// "\", "#" and "{" as its own marks: those become their full-width forms,
// control bytes are dropped and a lone lead byte at the end goes too. Only
// what is shown changes; the file keeps its bytes.
#pragma once
#include <functional>
#include <string>

std::string PlainSlotText(const std::string& text);

// A slot shows as much of its comment as its text area holds. The text itself
// when fits says it fits; else its longest head, cut at a whole character,
// that fits with "…" after it, and that head with "…" ("…" alone when no
// head does). fits is asked a few times only, halving the range.
std::string CutToFit(const std::string& text, const std::function<bool(const std::string&)>& fits);
