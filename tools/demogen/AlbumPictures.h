// Runs an album description: the album's event pictures (variations of a
// few painted scenes, each stamped with its name, some wider or taller than
// the screen), their thumbnails, the album's and the wallpaper gallery's
// own pictures, and the wallpapers of the disc. Pictures are written with
// fast compression, many at once, so the demo build stays short.
//
//   pictures              write every entry's pictures
//   thumbnails            write "th_" + each entry's first picture, 108x81
//   entries FILE          take the entry lines of another description
//   entry NAME...         one album entry (names without ".png")
//   extra NAME            a picture outside the table (a story's variant)
//   wide NAME | tall NAME 1600x600 | 800x1200 instead of 800x600
//   black NAME            an all-black 800x600 picture
//   gallery               "album.png", "cgvButtons.png", "Wallpaper.png",
//                         "WallpaperOver.png", "WallpaperSelect.png", "WallpaperSelectOver.png"
//   wallpaper NAME...     the gallery's pictures (names without ".png")
//   wallthumbs            NAME.png 170x127 and "_" NAME.png 476x357 of each wallpaper
//   disc WxH...           "壁紙/W/NAME.png" of each wallpaper at each size
#pragma once
#include <string>

class AlbumPictures {
 public:
  // On failure, error holds "line N: what" or the file that failed.
  bool Run(const std::string& descriptionPath, const std::string& outDir, std::string& error);
};
