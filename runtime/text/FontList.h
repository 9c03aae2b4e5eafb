// The installed TrueType faces of the Japanese character set, proportional or
// fixed-pitch, in the order the font system lists them; offered for the font setting.
#pragma once
#include <string>
#include <vector>

class FontList {
 public:
  explicit FontList(bool proportional);
  ~FontList() = default;

  int Count() const { return static_cast<int>(names_.size()); }
  // The default face for an index outside the list.
  std::string GetName(int index) const;
  int IndexOf(const std::string& name) const;
  int IndexOf(const char* name) const { return IndexOf(std::string(name != nullptr ? name : "")); }
  void Add(const std::string& name) { names_.push_back(name); }

 private:
  bool proportional_;
  std::vector<std::string> names_;
};

extern FontList* fontList;
