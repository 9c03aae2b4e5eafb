// The save files' names and the thumbnail a save writes beside its file.
// Shared by the story's quick and automatic saves and the save/load screen,
// so both make the same picture and the same names.
//
// Main thread only. GetThumbnail reads the source and gives a new picture the
// caller owns; SaveWithThumbnail saves through the current scene, which
// writes both files (a failure there leaves the slot's old files in place).
#pragma once
#include <memory>
#include <string>

class CImage;

// The thumbnail's size: one pixel per 8×8 block of the 800×600 frame.
constexpr int kThumbnailWidth = 100;
constexpr int kThumbnailHeight = 75;
constexpr int kThumbnailBlock = 8;
// Save numbers run from 0 (the automatic save) to this.
constexpr int kMaxSaveNumber = 9999;

// 100×75×32 picture of the top-left 800×600 of the source, each channel the
// mean of its own 8×8 block, opaque. Null for a null source, for an invalid
// one and for one smaller than the frame (logged).
std::unique_ptr<CImage> GetThumbnail(const CImage* source);

// The frame on screen as a thumbnail, then the current scene's SaveGame with
// it; false without a current scene or when the scene's save failed.
bool SaveWithThumbnail(const std::string& saveFile, const std::string& thumbnailFile, const std::string& comment,
                       int limit);

// The save directory and "embr%04d" for 0..kMaxSaveNumber; anything else
// empties out and gives false. The path forms add ".sav" and ".png".
bool MakeSaveFileName(int number, std::string& out);
bool MakeSaveFilePath(int number, std::string& out);
bool MakeThumbnailFilePath(int number, std::string& out);
