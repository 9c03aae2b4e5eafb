/*
 * Keeps a sorted set of names in memory and moves it to and from a compressed file. Adding and
 * looking up go through the same key function, so the normalising mode has to be chosen before the
 * first name goes in. The changed flag links the parts: a new name raises it, loading leaves it as
 * it was, and only a successful save clears it.
 */
#include "story/stage/ViewedCGList.h"

#include "platform/DebugOutput.h"
#include "runtime/io/SystemUtilities.h"
#include "runtime/io/ZDeflator.h"
#include "runtime/io/ZInflator.h"

ViewedCGList* viewedCGList = nullptr;

ViewedCGList::ViewedCGList() = default;

ViewedCGList::~ViewedCGList() {
  if (hasFile_) Save();
}

void ViewedCGList::SetFileName(const std::string& path) {
  fileName_ = path;
  hasFile_ = !path.empty();
}

std::string ViewedCGList::Key(const std::string& name) const { return normalize_ ? ToLowerSJIS(name) : name; }

void ViewedCGList::Add(const std::string& name) {
  if (name.empty()) return;
  // A repeated name leaves the flag alone, so showing a known picture causes no write.
  if (names_.insert(Key(name)).second) changed_ = true;
}

bool ViewedCGList::IsViewed(const std::string& name) const {
  return !name.empty() && names_.count(Key(name)) != 0;
}

bool ViewedCGList::Load() {
  if (!hasFile_) return false;
  ZInflator in;
  if (!in.Open(fileName_.c_str())) return false;
  // Add raises the flag during loading, but a change still unsaved from before the call must
  // survive.
  const bool changedBefore = changed_;
  std::string line;
  size_t total = 0, names = 0;
  bool whole = false;
  // One byte a call: a check value that fails at the end of the stream then
  // costs nothing of what came before it.
  char block[1];
  for (;;) {
    const uint32_t got = in.inflate(block, sizeof block);
    if (got == 0) {
      // The end of the stream, or damage; a last line without its end is dropped.
      whole = line.empty();
      break;
    }
    total += got;
    if (total > kMaxInflatedBytes) {
      DebugPrintf("ViewedCGList::Load() : %s holds more than %zu bytes.\n", fileName_.c_str(), kMaxInflatedBytes);
      break;
    }
    bool stop = false;
    for (uint32_t i = 0; i < got && !stop; ++i) {
      const char c = block[i];
      if (c == '\n' || c == '\0') {
        Add(line);
        line.clear();
        // Counts line ends, so blank and repeated lines use up the limit too.
        if (++names >= kMaxNames) {
          DebugPrintf("ViewedCGList::Load() : %s holds more than %zu names.\n", fileName_.c_str(), kMaxNames);
          stop = true;
        }
      } else if (line.size() >= kMaxNameBytes) {
        DebugPrintf("ViewedCGList::Load() : %s has a line longer than %zu bytes.\n", fileName_.c_str(),
                    kMaxNameBytes);
        // A name of 255 bytes passes; the 256th byte stops the reading and the partial line is
        // never added.
        stop = true;
      } else {
        line.push_back(c);
      }
    }
    if (stop) break;
  }
  // What the file held is not a change of its own.
  changed_ = changedBefore;
  // Close stands first so that it runs even when the text was not whole.
  return in.Close() && whole;
}

bool ViewedCGList::Save() {
  if (!hasFile_) return false;
  if (!changed_) return true;
  ZDeflator out;
  bool ok = out.Open(fileName_.c_str());
  for (auto it = names_.begin(); ok && it != names_.end(); ++it) {
    const std::string line = *it + '\n';
    ok = out.SetInput(line.data(), static_cast<uint32_t>(line.size()));
  }
  // Close stands first here too, so the stream is closed after a failed step.
  ok = out.Close() && ok;
  if (!ok) {
    DebugPrintf("ViewedCGList::Save() : %s could not be written.\n", fileName_.c_str());
    return false;
  }
  // Cleared only now, so after a failure the next Save, or the destructor's, tries again.
  changed_ = false;
  return true;
}
