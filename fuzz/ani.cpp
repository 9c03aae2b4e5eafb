// Animation-file reading over arbitrary bytes, with the layers handed to the
// face animations the way the stage hands them.
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "runtime/display/DirtyRectList.h"
#include "runtime/display/LayerList.h"
#include "story/stage/AnimationFile.h"
#include "story/stage/EyeAnimater.h"
#include "story/stage/MouthAnimater.h"
#include "tests/support/ByteSource.h"

// Feeds one input, as the single entry of an in-memory source, to the animation reader, whose
// callback gets the layers one at a time. A map owns the pictures, while one animater for each
// character, eyes and mouths apart, is handed plain pointers to them. After the read the eyes are
// reset and stepped; the mouths are reset without steps.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ByteSource source;
  source.entries["f.ani"].assign(data, data + size);
  source.OpenEntry("f.ani");
  DirtyRectList dirty;
  LayerList list;
  list.SetDirtyRectList(&dirty);
  std::map<std::string, std::unique_ptr<PartPicture>> pictures;
  std::map<std::string, std::unique_ptr<EyeAnimater>> eyes;
  std::map<std::string, std::unique_ptr<MouthAnimater>> mouths;
  animation_file::Read(source, "f.ani", [&](AnimationLayer&& layer) {
    PartPicture* picture = layer.picture.get();
    // The raw pointer is taken before the move empties `layer.picture`. A second layer of the same
    // name stops here, so no animater gets a picture the map does not own.
    if (!pictures.emplace(layer.layerName, std::move(layer.picture)).second) return;
    // Every part must be a whole 32-bit picture.
    volatile uint8_t last = picture->GetPixelAddress(picture->Width() - 1, picture->Height() - 1)[3];
    (void)last;
    if (Animater::IsEyePartName(layer.patternName)) {
      auto& a = eyes[layer.charName];
      if (!a) a = std::make_unique<EyeAnimater>(layer.charName, &list, false);
      a->AddFrame(layer.patternName, picture);
    } else if (Animater::IsMouthPartName(layer.patternName)) {
      auto& a = mouths[layer.charName];
      if (!a) a = std::make_unique<MouthAnimater>(layer.charName, &list, true);
      a->AddFrame(layer.patternName, picture);
    }
  });
  for (auto& [name, a] : eyes) {
    a->Reset();
    for (uint32_t t = 0; t < 20; ++t) a->Update(t);
  }
  for (auto& [name, a] : mouths) a->Reset();
  eyes.clear();
  mouths.clear();
  return 0;
}
