// Makes a picture the desktop's wallpaper: the picture as a 24-bit bitmap
// file, handed to the platform's wallpaper service, which saves it in the
// user's pictures folder and offers it to the desktop. Where the desktop
// places it is the desktop's choice; the style (0 stretch, 1 centre, 2 tile)
// is kept for the callers' sake but no desktop service takes it.
// Main thread only; may block while the desktop's dialog is open.
#pragma once
#include <string>

#include "platform/DesktopWallpaper.h"

class CImage;

// fileName: Shift-JIS, no folders; null for "Thistledown壁紙.bmp".
platform::WallpaperResult SetWallpaper(const CImage* picture, int style, const char* fileName);

// Tells the person how it went: set, declined, saved only (naming the file)
// or not saved (with the reason).
void ShowWallpaperResult(const platform::WallpaperResult& result);
// Tells the person a wallpaper file could not be read (path: a host path).
void ShowWallpaperUnreadable(const std::string& path);
