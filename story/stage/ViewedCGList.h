// The registry of pictures seen: every background the story showed, kept
// across runs in "cgv.dat" of the save directory (one zlib stream of names,
// each followed by a line feed, in byte order). The album unlocks its
// entries from it.
//
// The file is outside input: a line longer than kMaxNameBytes, more than
// kMaxNames names or more than kMaxInflatedBytes of text end the reading, as
// damage does; what was read before stays. Saving writes only when the set
// changed, through a temporary file renamed over the old one, so a failed
// write loses nothing and returns false. Main thread only.
#pragma once
#include <cstddef>
#include <set>
#include <string>

class ViewedCGList {
 public:
  static constexpr size_t kMaxNameBytes = 255;
  static constexpr size_t kMaxNames = 65536;
  static constexpr size_t kMaxInflatedBytes = 4u << 20;

  ViewedCGList();
  // Saves when a file is set.
  ~ViewedCGList();
  ViewedCGList(const ViewedCGList&) = delete;
  ViewedCGList& operator=(const ViewedCGList&) = delete;

  void SetFileName(const std::string& path);
  // With normalising on, names are stored and looked up lower-cased (ASCII only).
  void SetNormalize(bool on) { normalize_ = on; }
  void Add(const std::string& name);
  bool IsViewed(const std::string& name) const;
  // Adds every name of the file; false without a file name or when it cannot be read whole.
  bool Load();
  // False without a file name or when the write failed (then the old file stands).
  bool Save();

  bool IsChanged() const { return changed_; }
  const std::set<std::string>& Names() const { return names_; }

 private:
  std::string Key(const std::string& name) const;

  bool normalize_ = false;
  bool hasFile_ = false;
  bool changed_ = false;
  std::string fileName_;
  std::set<std::string> names_;
};

// The one registry of the program; null until the program objects exist.
extern ViewedCGList* viewedCGList;
