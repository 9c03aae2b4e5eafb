/*
 * Looks up a mounted disc by reading the mount table and working out a label for each disc in it.
 * FindVolumeByLabel streams lines through ForEachLine, parses them with ParseMountLine, keeps the
 * optical filesystems and asks LabelOf for the name, which tries the label links before the media
 * folders. Fields are unescaped during parsing, so the later steps compare plain paths.
 * ParseMountInfo runs the same line parser over text already in memory. The places to look are
 * held in sources_, which the lookup only reads.
 */
#include "platform/VolumeFinder.h"

#include <dirent.h>
#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "platform/DebugOutput.h"

namespace platform {

namespace {

// Bounds the directory scan in LabelOf; the entries . and .. count towards it.
constexpr size_t kMaxLabelLinks = 4096;

std::vector<std::string> Split(const std::string& line) {
  std::vector<std::string> words;
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    const size_t start = i;
    while (i < line.size() && line[i] != ' ' && line[i] != '\t') ++i;
    if (i > start) words.push_back(line.substr(start, i - start));
  }
  return words;
}

int OctalDigit(char c) { return c >= '0' && c <= '7' ? c - '0' : -1; }

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Hands each line of the file to `line`, reading the whole file in blocks;
// lines longer than kMaxLineBytes are passed over. False when it cannot be
// opened.
template <typename LineFn>
bool ForEachLine(const std::string& path, LineFn&& line) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::string current;
  bool tooLong = false;
  std::string block(64 * 1024, '\0');
  while (in) {
    in.read(block.data(), std::streamsize(block.size()));
    // The last read usually comes up short and puts the stream in a failed state, but gcount still
    // tells how many bytes arrived, so they are handled before the loop ends.
    const size_t got = size_t(in.gcount());
    for (size_t i = 0; i < got;) {
      const char* end = static_cast<const char*>(std::memchr(block.data() + i, '\n', got - i));
      const size_t stop = end ? size_t(end - block.data()) : got;
      // A line may span blocks, so its length is what was kept so far plus this piece. Once over
      // the limit, tooLong drops further pieces until a newline resets it.
      if (!tooLong && current.size() + (stop - i) <= kMaxLineBytes) {
        current.append(block, i, stop - i);
      } else {
        tooLong = true;
        current.clear();
      }
      if (!end) break;
      if (!tooLong) line(current);
      current.clear();
      tooLong = false;
      i = stop + 1;
    }
  }
  // The last line may lack a newline.
  if (!tooLong && !current.empty()) line(current);
  return true;
}

std::string Normal(const std::string& path) { return std::filesystem::path(path).lexically_normal().string(); }

// Whether a label link names this device: the same path once both are
// normalised, or the same file where both exist.
bool SameDevice(const std::string& linkTarget, const std::string& source) {
  // Comparing the text first lets a link match even where the device does not exist; equivalent
  // then catches two different paths to one file.
  if (Normal(linkTarget) == Normal(source)) return true;
  std::error_code error;
  return std::filesystem::equivalent(linkTarget, source, error) && !error;
}

}  // namespace

std::string UnescapeMountField(const std::string& field) {
  std::string out;
  out.reserve(field.size());
  for (size_t i = 0; i < field.size(); ++i) {
    if (field[i] == '\\' && i + 3 < field.size()) {
      const int a = OctalDigit(field[i + 1]), b = OctalDigit(field[i + 2]), c = OctalDigit(field[i + 3]);
      // The first digit stops at 3 because \377 is 255, the largest byte. \040 gives 0*64 + 4*8 +
      // 0 = 32, a space; a sequence that does not fit is copied as it stands.
      if (a >= 0 && a <= 3 && b >= 0 && c >= 0) {
        out.push_back(char(a * 64 + b * 8 + c));
        i += 3;
        continue;
      }
    }
    out.push_back(field[i]);
  }
  return out;
}

std::string UnescapeLabelLink(const std::string& name) {
  std::string out;
  out.reserve(name.size());
  for (size_t i = 0; i < name.size(); ++i) {
    if (name[i] == '\\' && i + 3 < name.size() && name[i + 1] == 'x') {
      const int hi = HexDigit(name[i + 2]), lo = HexDigit(name[i + 3]);
      // \x20 gives 2*16 + 0 = 32, a space; without two hex digits the backslash is kept as text.
      if (hi >= 0 && lo >= 0) {
        out.push_back(char(hi * 16 + lo));
        i += 3;
        continue;
      }
    }
    out.push_back(name[i]);
  }
  return out;
}

bool IsDiscFilesystem(const std::string& fsType) { return fsType == "iso9660" || fsType == "udf"; }

std::optional<MountEntry> ParseMountLine(const std::string& line) {
  if (line.size() > kMaxLineBytes) return std::nullopt;
  const std::vector<std::string> words = Split(line);
  // id parent major:minor root mountpoint options [optional...] - fstype source superoptions
  size_t dash = 6;
  while (dash < words.size() && words[dash] != "-") ++dash;
  // The optional fields vary in number, so the type and source are located from the dash, and both
  // must follow it.
  if (words.size() < 6 || dash + 2 >= words.size()) return std::nullopt;
  // A bind mount of a folder inside a filesystem is not that filesystem's
  // root, so not a disc's; the kernel writes only absolute mount points, and
  // an escaped NUL would end the path early.
  if (UnescapeMountField(words[3]) != "/") return std::nullopt;
  MountEntry e;
  e.mountPoint = UnescapeMountField(words[4]);
  if (e.mountPoint.empty() || e.mountPoint[0] != '/' || e.mountPoint.find('\0') != std::string::npos)
    return std::nullopt;
  e.fsType = UnescapeMountField(words[dash + 1]);
  e.source = UnescapeMountField(words[dash + 2]);
  return e;
}

std::vector<MountEntry> ParseMountInfo(const std::string& text) {
  std::vector<MountEntry> entries;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    if (end - start <= kMaxLineBytes)
      if (std::optional<MountEntry> e = ParseMountLine(text.substr(start, end - start))) entries.push_back(*e);
    start = end + 1;
  }
  return entries;
}

MountTableVolumeFinder::Sources MountTableVolumeFinder::HostSources() {
  Sources s;
  // An unset or empty variable leaves the default in place.
  if (const char* table = std::getenv("QUILLMO_MOUNT_TABLE"); table && *table) s.mountTable = table;
  if (const char* labels = std::getenv("QUILLMO_DISK_LABELS"); labels && *labels) s.labelFolder = labels;
  std::string user;
  if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_name) user = pw->pw_name;
  // A slash in the name would point at a different folder, so such a user gets no media folders.
  if (!user.empty() && user.find('/') == std::string::npos) {
    s.mediaFolders.push_back("/media/" + user);
    s.mediaFolders.push_back("/run/media/" + user);
  }
  return s;
}

std::optional<std::string> MountTableVolumeFinder::LabelOf(const MountEntry& entry) const {
  if (!sources_.labelFolder.empty() && !entry.source.empty()) {
    if (DIR* dir = opendir(sources_.labelFolder.c_str())) {
      std::optional<std::string> found;
      size_t seen = 0;
      while (dirent* d = readdir(dir)) {
        if (++seen > kMaxLabelLinks) break;
        const std::string name = d->d_name;
        if (name == "." || name == "..") continue;
        const std::string link = sources_.labelFolder + "/" + name;
        char target[4096];
        const ssize_t n = readlink(link.c_str(), target, sizeof target - 1);
        if (n <= 0) continue;
        // readlink writes no terminator, so the length it returns sets the end of the string.
        std::string to(target, size_t(n));
        // A relative target starts from the folder holding the link: ../../sr0 in
        // /dev/disk/by-label is joined to that folder, and SameDevice normalises the result to
        // /dev/sr0.
        if (to[0] != '/') to = sources_.labelFolder + "/" + to;
        if (SameDevice(to, entry.source)) {
          found = UnescapeLabelLink(name);
          break;
        }
      }
      closedir(dir);
      if (found) return found;
    }
  }
  // Reached when no link matched. The mount must sit directly under a media folder: with
  // /media/USER listed, /media/USER/DISC gives DISC, but /media/USER/x/DISC gives nothing.
  const std::filesystem::path point = std::filesystem::path(entry.mountPoint).lexically_normal();
  for (const std::string& media : sources_.mediaFolders)
    if (point.parent_path() == std::filesystem::path(media).lexically_normal()) return point.filename().string();
  return std::nullopt;
}

std::optional<std::string> MountTableVolumeFinder::FindVolumeByLabel(const std::string& label) {
  std::optional<std::string> found;
  ForEachLine(sources_.mountTable, [&](const std::string& line) {
    // The callback cannot stop ForEachLine, so after a match the remaining lines are read but
    // ignored, which keeps the first match in table order.
    if (found) return;
    const std::optional<MountEntry> entry = ParseMountLine(line);
    if (!entry || !IsDiscFilesystem(entry->fsType)) return;
    // The log line is built in pieces: the mount point, the label if there is one, then either the
    // found mark or a bare line end.
    DebugPrintf("checking drive :%s", entry->mountPoint.c_str());
    const std::optional<std::string> own = LabelOf(*entry);
    if (own) DebugPrintf(" -> %s", own->c_str());
    if (own && *own == label) {
      DebugPrintf("<found>\n");
      found = entry->mountPoint;
      return;
    }
    DebugPrintf("\n");
  });
  return found;
}

}  // namespace platform
