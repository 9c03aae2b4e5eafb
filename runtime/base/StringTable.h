// The program's string table: the texts of its message boxes and its names,
// in Shift-JIS, looked up by number.
#pragma once
#include <cstddef>
#include <string>

#include "platform/Win32Types.h"

// The text of an entry cut to at most maxBytes bytes (never inside a double-byte
// character); empty when the table has no such entry.
std::string LoadStringResource(UINT id, size_t maxBytes = 255);
bool HasStringResource(UINT id);

// Entries the frame refers to by number.
constexpr UINT IDS_GAME_TITLE = 103;
constexpr UINT IDS_FILES_MISSING = 110;
constexpr UINT IDS_WINDOW_CLASS = 111;
constexpr UINT IDS_SCREEN_TOO_SMALL = 112;
constexpr UINT IDS_GRAPHICS_FAILED = 113;
constexpr UINT IDS_CONFIRM_QUIT = 114;
constexpr UINT IDS_ASK_FULL_SCREEN = 115;
constexpr UINT IDS_CONFIRM_OVERWRITE = 116;
constexpr UINT IDS_CONFIRM_TITLE_MENU = 117;
constexpr UINT IDS_SAVE_DIRECTORY_FAILED = 118;
constexpr UINT IDS_RUNNING_ELSEWHERE = 120;
constexpr UINT IDS_INSERT_WALLPAPER_DISC = 122;
constexpr UINT IDS_CONFIRM_OPPONENT_SELECT = 123;
constexpr UINT IDS_CONFIRM_EXTRA_MENU = 124;
constexpr UINT IDS_CONFIRM_SCENARIO_MENU = 125;
constexpr UINT IDS_SAVE_FAILED = 140;
constexpr UINT IDS_LOAD_FAILED = 141;
// The help file beside the program is missing, or the desktop could not open
// it; the file's path follows the text.
constexpr UINT IDS_HELP_MISSING = 142;
constexpr UINT IDS_HELP_NOT_OPENED = 143;
