// The save comment: asked for through the platform's text prompt, centred in
// the player's frame over the last presented screen, at most 99 bytes, then
// made safe to store: a Shift-JIS double-byte character (lead bytes 0x81-0x9F
// and 0xE0-0xFC) is kept whole, a backslash becomes the full-width sign 0x81
// 0x8F, bytes below 0x20 are dropped, and a lead byte left without its second
// byte at the end is dropped; the result stops before a character that
// would take it past 99 bytes. Main thread; modal.
#pragma once
#include <cstddef>
#include <string>

constexpr size_t kMaxSaveCommentBytes = 99;

// The typed text as it is stored.
std::string FilterSaveComment(const std::string& typed);

// Shows the prompt with comment in it. OK: comment becomes the filtered text
// and the result is true. Cancel (or no prompt at all): comment becomes empty
// and the result is false.
bool dlgSaveComment(std::string& comment);
