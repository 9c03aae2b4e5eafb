// The system's fonts as a glyph source: faces found through fontconfig and
// rendered by FreeType, with their glyphs kept once rendered.
#pragma once
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <utility>

#include "platform/GlyphSource.h"

namespace platform {

class FreeTypeGlyphSource : public GlyphSource {
 public:
  FreeTypeGlyphSource();
  ~FreeTypeGlyphSource() override;
  std::unique_ptr<GlyphFace> OpenFace(const std::string& name, int cellHeight, int weight) override;
  std::vector<FaceInfo> EnumerateFaces() override;
  std::string FaceDrawnFor(const std::string& name) override;

  // The font file a Shift-JIS face name leads to (after the fallback), or "".
  std::string ResolveFile(const std::string& name, int weight, int* index = nullptr);

  // Faces kept open, with their glyphs.
  size_t KeptFaces() const { return faces_.size(); }

  struct Library;
  struct SizedFace;

 private:
  static constexpr size_t kKeptFaces = 16;
  // The weight FaceDrawnFor resolves at.
  static constexpr int kTextWeight = 500;
  // A face name's answer: file, index and the face's name (Shift-JIS), all
  // empty when nothing opens.
  struct Resolved {
    std::string file;
    int index = 0;
    std::string face;
  };
  const Resolved& Resolve(const std::string& name, int weight);
  std::shared_ptr<Library> library_;
  // Faces stay open with their glyphs, so a size or face change back and forth costs nothing.
  std::map<std::tuple<std::string, int, int>, std::shared_ptr<SizedFace>> faces_;
  // fontconfig's answer per name and weight.
  std::map<std::pair<std::string, int>, Resolved> resolved_;
};

}  // namespace platform
