// The system archive (4) of the fuzz targets that run a story: the pictures
// the engine, its panel, backlog, choices and screen effects load, at the
// sizes the story's own have. A picture missing from an archive stands in
// at the screen's size, so without these every input would pay for a dozen
// screen-sized pictures (fifty of them for a snow effect's flakes).
#pragma once
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "fuzz/FuzzArchives.h"
#include "fuzz/FuzzFiles.h"
#include "runtime/archive/Archives.h"
#include "runtime/archive/PazWriter.h"
#include "tests/story/message/PanelFixture.h"

namespace fuzz_files {

inline std::vector<PazWriterEntry> SystemPictureEntries() {
  const std::filesystem::path scratch = std::filesystem::path(Directory()) / "scratch.png";
  std::vector<PazWriterEntry> entries = panel_fixture::PanelPictures(scratch);
  const struct {
    const char* name;
    int w, h;
  } pictures[] = {
      {"backlogGauge.png", 18, 144}, {"ball.png", 14, 14},          {"SelectBlur.png", 520, 44},
      {"SelectFocus.png", 520, 44},  {"SelectActive.png", 520, 44}, {"snowS.png", 6, 6},
      {"snowM.png", 10, 10},         {"snowL.png", 16, 16},         {"crossing1.png", 180, 151},
      {"crossing2.png", 164, 140},
  };
  CImage p;
  for (const auto& picture : pictures) {
    panel_fixture::Flat(p, picture.w, picture.h, 0xC0C0C0, 200);
    entries.push_back({picture.name, panel_fixture::PngBytes(p, scratch)});
  }
  return entries;
}

// The archives prepared (FuzzArchives.h) and archive 4 holding the pictures; once a process.
inline void PrepareSystemPictures() {
  static const bool ready = [] {
    PrepareArchives();
    const std::string sys = Directory() + ArchiveName(ArchiveId::kSystem);
    std::string error;
    if (!WritePazPart(sys + ".paz", SystemPictureEntries(), PazWriterOptions{}, &error)) std::abort();
    GetArchive(ArchiveId::kSystem)->Close();
    if (!GetArchive(ArchiveId::kSystem)->Open(sys.c_str())) std::abort();
    return true;
  }();
  (void)ready;
}

}  // namespace fuzz_files
