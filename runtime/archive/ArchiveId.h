// The ten archives by what they hold. The number of each is its place in the
// reader table and the number the int interfaces (picture and sound loading,
// the archive lookup hook, saved files) take; the two "bg" and the two "se"
// archives are searched as separate readers.
#pragma once

enum class ArchiveId : int {
  kScripts = 0,     // "scr"
  kForeground = 1,  // "bg": the stage's front pictures
  kBackground = 2,  // "bg": backgrounds and event pictures
  kStanding = 3,    // "st": standing pictures, faces, animation files
  kSystem = 4,      // "sys": menus, panels, marks, gradients, rules
  kMusic = 5,       // "bgm"
  kVoice = 6,       // "voice"
  kSound = 7,       // "se"
  kSound2 = 8,      // "se": the second sound archive
  kMovies = 9,      // "mov"
};

// The number an int interface takes for the archive.
constexpr int ArchiveNumber(ArchiveId id) { return static_cast<int>(id); }
