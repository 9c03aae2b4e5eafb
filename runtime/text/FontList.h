// The installed TrueType faces of the Japanese character set that draw Latin
// letters and digits too, proportional or fixed-pitch, in the order the font
// system lists them; offered for the font setting. A face without Latin
// letters is left out: every letter and digit of the story would vanish.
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
  // The installed face a face name is drawn with (the name itself when it is
  // installed, else the face the glyph source falls back to); "" for none.
  static std::string FaceDrawnFor(const std::string& name);

 private:
  bool proportional_;
  std::vector<std::string> names_;
};

extern FontList* fontList;
