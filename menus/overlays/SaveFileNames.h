// The save screen's slots by page and slot: number page * 10 + slot, named by
// the program's single-number forms (runtime/scene/SaveThumbnail.h).
#pragma once
#include <string>

bool MakeSaveFilePath(int page, int slot, std::string& out);
bool MakeThumbnailFilePath(int page, int slot, std::string& out);
