// Finds a mounted disc by its volume label, from the mount table alone: no
// mounting, no reading of devices, no rights needed. A disc is a mount of an
// optical filesystem (iso9660, udf), loop-mounted images included. Its label
// comes from the links of the labels folder (udev's /dev/disk/by-label, whose
// names escape special bytes as \xNN) that point at the mount's source, or,
// where that folder says nothing, from the mount point's own name when the
// desktop mounted it under a media folder (/media/USER/LABEL,
// /run/media/USER/LABEL), which it names after the label.
//
// The mount table is outside input: it is read to its end a line at a time,
// lines up to kMaxLineBytes; longer lines and malformed ones are passed over,
// and so are mounts that are not a filesystem's root (bind mounts of a
// folder) and mount points that are not absolute or hold a NUL.
// Labels are compared byte for byte, case-sensitively. Main thread only.
#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace platform {

struct MountEntry {
  std::string source;      // the device, e.g. "/dev/sr0"
  std::string mountPoint;  // a host path, unescaped
  std::string fsType;
};

class VolumeFinder {
 public:
  virtual ~VolumeFinder() = default;
  // The mount point (a host path) of the first disc with this label, in mount-table order.
  virtual std::optional<std::string> FindVolumeByLabel(const std::string& label) = 0;
};

constexpr size_t kMaxLineBytes = 8192;

// One line of /proc/self/mountinfo, without its line end; nothing when it
// does not parse or is not a filesystem's root at an absolute mount point.
std::optional<MountEntry> ParseMountLine(const std::string& line);
// The entries of a whole mountinfo text; lines that do not parse are left out.
std::vector<MountEntry> ParseMountInfo(const std::string& text);
// Undoes the mount table's octal escapes (\040 space, \011, \012, \134).
std::string UnescapeMountField(const std::string& field);
// Undoes udev's \xNN escapes of a label link's name.
std::string UnescapeLabelLink(const std::string& name);
bool IsDiscFilesystem(const std::string& fsType);

class MountTableVolumeFinder : public VolumeFinder {
 public:
  struct Sources {
    std::string mountTable = "/proc/self/mountinfo";
    std::string labelFolder = "/dev/disk/by-label";
    std::vector<std::string> mediaFolders;  // each holds mounts named after their label
  };
  // The desktop's own places; the variables QUILLMO_MOUNT_TABLE and
  // QUILLMO_DISK_LABELS name others (the end-to-end runs' stand-ins).
  static Sources HostSources();

  explicit MountTableVolumeFinder(Sources sources) : sources_(std::move(sources)) {}
  std::optional<std::string> FindVolumeByLabel(const std::string& label) override;

 private:
  std::optional<std::string> LabelOf(const MountEntry& entry) const;
  Sources sources_;
};

}  // namespace platform
