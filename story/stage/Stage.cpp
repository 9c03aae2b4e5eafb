/*
 * Builds the story page: background and stands are coloured and painted into the destination, the
 * foreground goes into a layer of its own, and the face parts of each picture become eye and mouth
 * animations. The setters pass through loadAnimation, which keeps the part pictures in
 * framePictures_ and gives the animations plain pointers to them. UpdateAnimation then drives the
 * eyes by the frame tick and the mouths by the voice level. Painting the background covers the
 * stands, so they have to be set again after it or after a move of its window.
 */
#include "story/stage/Stage.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <string_view>

#include "platform/DebugOutput.h"
#include "platform/FrameSize.h"
#include "runtime/archive/Archives.h"
#include "runtime/base/Clocks.h"
#include "runtime/display/Layer.h"
#include "runtime/display/LayerList.h"
#include "runtime/display/PicturePlace.h"
#include "runtime/image/CImage.h"
#include "runtime/image/ImageFilter.h"
#include "runtime/image/ImageSlotTable.h"
#include "runtime/sound/SoundLevelMeter.h"
#include "runtime/stores/Parameters.h"
#include "story/stage/AnimationFile.h"
#include "story/stage/EyeAnimater.h"
#include "story/stage/MouthAnimater.h"
#include "story/stage/PartPicture.h"
#include "story/stage/ScriptEngineQuery.h"

namespace {

// A signed decimal number after leading blanks, saturated to 32 bits; the
// default when the text holds none.
int32_t ParseNumber(const std::string& text, int32_t fallback) {
  size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  bool negative = false;
  // Steps over the sign while testing it, so the digit test below sees the character after it.
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  if (i >= text.size() || text[i] < '0' || text[i] > '9') {
    if (!text.empty()) DebugPrintf("ScriptEngine::parseInt( %s ) : 変換できません.\n", text.c_str());
    return fallback;
  }
  // Held at one above INT32_MAX, which still lets -2147483648 through and keeps a long run of
  // digits from overflowing: "99999999999" becomes 2147483647.
  int64_t value = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
    value = std::min<int64_t>(value * 10 + (text[i] - '0'), int64_t(INT32_MAX) + 1);
  if (negative) value = -value;
  return static_cast<int32_t>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
}

bool Valid(const CImage* image) { return image && image->IsValid(); }

}  // namespace

Stage::Stage() { Reset(nullptr); }

Stage::Stage(CImage* destination, LayerList* layers, ScriptEngineQuery* owner) {
  Reset(owner);
  // Set after Reset, which clears both.
  layers_ = layers;
  destination_ = destination;
}

Stage::~Stage() { Release(); }

void Stage::Reset(ScriptEngineQuery* owner) {
  Release();
  // Release has just cleared the owner, so the new one is stored after it.
  owner_ = owner;
  layers_ = nullptr;
  backgroundCache_ = standCache_ = nullptr;
  destination_ = nullptr;
  backgroundOverlay_ = standOverlay_ = backgroundScreen_ = standScreen_ = nullptr;
  foregroundLayer_ = nullptr;
  SetHSV(0, 0, 0, 0, 0, 0);
  lastLipSync_ = 0;
  // Read once here; SetStand uses it to take a position as the left edge (true) or the middle
  // (false) of the stand.
  positionMode_ = owner_ ? owner_->GetFlag() : false;
}

void Stage::Release() {
  Clear();
  owner_ = nullptr;
}

void Stage::Clear() {
  // The animations point into the part pictures: they go first.
  eyes_.clear();
  mouths_.clear();
  framePictures_.clear();
}

void Stage::SetImageCaches(ImageSlotTable* backgrounds, ImageSlotTable* stands) {
  backgroundCache_ = backgrounds;
  standCache_ = stands;
}

void Stage::SetOverlayImages(CImage* background, CImage* stand) {
  backgroundOverlay_ = background;
  standOverlay_ = stand;
}

void Stage::SetScreenImages(CImage* background, CImage* stand) {
  backgroundScreen_ = background;
  standScreen_ = stand;
}

// Works on pictures set from now on; what is already painted or loaded keeps its colours.
void Stage::SetHSV(int32_t bgH, int32_t bgS, int32_t bgV, int32_t stH, int32_t stS, int32_t stV) {
  bgH_ = std::clamp(bgH, -kHueLimit, kHueLimit);
  bgS_ = std::clamp(bgS, -kSaturationLimit, kSaturationLimit);
  bgV_ = std::clamp(bgV, -kValueLimit, kValueLimit);
  stH_ = std::clamp(stH, -kHueLimit, kHueLimit);
  stS_ = std::clamp(stS, -kSaturationLimit, kSaturationLimit);
  stV_ = std::clamp(stV, -kValueLimit, kValueLimit);
}

// Changes the picture in place, so a cached one has to be copied first. The gradients go on top of
// the shifted colours. Whole pictures pass a row offset of -1, face parts the row where they lie
// on the page.
void Stage::ApplyColour(CImage* picture, const CImage* overlay, const CImage* screen, int32_t h, int32_t s, int32_t v,
                        int32_t rowOffset) const {
  if (h != 0 || s != 0 || v != 0) ImageFilter::SaturationBrightness(picture, h, s, v);
  if (Valid(overlay)) ImageFilter::OverlayGradient(picture, overlay, rowOffset);
  if (Valid(screen)) ImageFilter::ScreenGradient(picture, screen, rowOffset);
}

bool Stage::SetForeground(const std::string& name) {
  if (!foregroundLayer_ || !foregroundLayer_->image) {
    DebugPrintf("Stage::SetForeground() : layFG is not set.\n");
    return false;
  }
  Layer* layer = foregroundLayer_;
  CImage* picture = layer->image;
  // The layer is invalidated before its flag and picture change, while it still has its old
  // extent. The 1 x 1 picture then stands in for a full frame of pixels.
  auto hide = [&] {
    if (layers_) layers_->Invalidate(layer, nullptr);
    layer->shown = false;
    picture->Create(1, 1, 32);
    if (layers_) layers_->SetChanged(true);
  };
  if (name.empty()) {
    hide();
    return true;
  }
  DebugPrintf("fg file changed. %s -> %s\n", picture->GetName().c_str(), name.c_str());
  picture->Create(kFrameWidth, kFrameHeight, 32);
  if (!picture->Load(kForegroundArchive, name, true)) {
    DebugPrintf("Stage::SetForeground() : %s load failed.\n", name.c_str());
    hide();
    return false;
  }
  // The foreground takes no stage colours; the last argument gives new animations the foreground
  // priority.
  loadAnimation(name, kForegroundArchive, 0, 0, nullptr, nullptr, 0, 0, 0, true);
  layer->shown = true;
  if (layers_) {
    layers_->SetSourceRect(layer, nullptr);
    layers_->Invalidate(layer, nullptr);
  } else {
    layer->SetSourceRect(nullptr);
  }
  return true;
}

void Stage::MakeBlackBackground() {
  if (!background_) background_ = std::make_unique<CImage>();
  background_->Create(kFrameWidth, kFrameHeight, 32);
  background_->Clear();
}

bool Stage::SetBackground(const std::string& name, int32_t x, int32_t y) {
  if (!destination_) {
    DebugPrintf("Stage::SetBackground() : failed. destination image is not set.\n");
    return false;
  }
  if (!background_) background_ = std::make_unique<CImage>();
  // An empty name blanks the present picture at its own size. A picture that cannot be had becomes
  // a black one of frame size, and the call still succeeds.
  if (name.empty()) {
    if (!background_->IsValid()) background_->Create(kFrameWidth, kFrameHeight, 32);
    background_->Clear();
  } else if (!backgroundCache_) {
    if (!background_->Load(kBackgroundArchive, name, false)) {
      DebugPrintf("Stage::SetBackground() : LoadPNG(%s) failed.\n", name.c_str());
      MakeBlackBackground();
    }
  } else if (CImage* cached = backgroundCache_->Get(name, false); Valid(cached)) {
    // Copied, because the colours below are written into the picture and the cache must keep the
    // plain one.
    background_->Copy(cached);
  } else {
    MakeBlackBackground();
  }
  ApplyColour(background_.get(), backgroundOverlay_, backgroundScreen_, bgH_, bgS_, bgV_, -1);
  loadAnimation(name, kBackgroundArchive, 0, 0, backgroundOverlay_, backgroundScreen_, bgH_, bgS_, bgV_, false);
  // Comes after the animations are loaded, so that new ones get the origin too.
  SetBackgroundOffset(x, y);
  return true;
}

bool Stage::SetBackgroundOffset(int32_t x, int32_t y) {
  if (!destination_) {
    DebugPrintf("Stage::SetBackgroundOffset() : failed. destination image is not set.\n");
    return false;
  }
  const int32_t W = background_ ? background_->Width() : 0, H = background_ ? background_->Height() : 0;
  x = WindowOnPicture(x, W, kFrameWidth);
  y = WindowOnPicture(y, H, kFrameHeight);
  if (background_) {
    // A background smaller than the screen leaves the rest black, not the
    // page's older picture.
    if (W < kFrameWidth || H < kFrameHeight) destination_->Clear();
    const RECT window{x, y, x + kFrameWidth, y + kFrameHeight};
    destination_->Blt(background_.get(), &window, 0, 0);
  }
  SetAnimationOrigin(x, y);
  return true;
}

bool Stage::SetBackgroundOffsetWrap(int32_t x, int32_t y) {
  if (!destination_) {
    DebugPrintf("Stage::SetBackgroundOffsetWrap() : failed. destination image is not set.\n");
    return false;
  }
  const int32_t W = background_ ? background_->Width() : 0, H = background_ ? background_->Height() : 0;
  // Nothing to wrap around: the window stays where it is.
  if (W <= 0) {
    DebugPrintf("Stage::SetBackgroundOffsetWrap() : background has no width.\n");
    return false;
  }
  // The remainder of a negative x is negative, hence the added width. With a background 1000 wide
  // and a frame 800 wide, x = -100 gives 900: the first copy takes the last 100 columns and the
  // second fills the other 700 from column 0.
  int32_t xm = x % W;
  if (xm < 0) xm += W;
  const int32_t w = xm + kFrameWidth > W ? W - xm : kFrameWidth;
  // Only x wraps; y is held on the picture as in SetBackgroundOffset.
  y = WindowOnPicture(y, H, kFrameHeight);
  // A window narrower or lower than the screen leaves the rest black.
  if (W < kFrameWidth || H < kFrameHeight) destination_->Clear();
  const RECT first{xm, y, xm + w, y + kFrameHeight};
  destination_->Blt(background_.get(), &first, 0, 0);
  if (w < kFrameWidth) {
    const RECT second{0, y, kFrameWidth - w, y + kFrameHeight};
    destination_->Blt(background_.get(), &second, w, 0);
  }
  SetAnimationOrigin(xm, y);
  return true;
}

bool Stage::SetStand(const std::string& fullName, int32_t position, bool quick) {
  int32_t h = stH_, s = stS_, v = stV_;
  const CImage* overlay = standOverlay_;
  // Declared at this level because overlay may point to it until loadAnimation at the end has
  // coloured the face parts.
  std::unique_ptr<CImage> ownOverlay;
  std::string name = fullName;
  // "a.png:[10,-20]dusk" loads a.png with 10, -20, -20 and the gradient "dusk" in place of the
  // stage's own values, for this stand only. Text after the last colon that has no brackets is
  // dropped and the stage's colours stay.
  const size_t colon = fullName.rfind(':');
  if (colon != std::string::npos) {
    name = fullName.substr(0, colon);
    const std::string suffix = fullName.substr(colon + 1);
    const size_t close = suffix.find(']');
    if (!suffix.empty() && suffix[0] == '[' && close != std::string::npos) {
      // Missing fields take the last number read: "[5]" is 5, 5, 5.
      const std::string values = suffix.substr(1, close - 1);
      int32_t read[3];
      size_t from = 0;
      for (int i = 0; i < 3; ++i) {
        if (from == std::string::npos) {
          // Not reached for the first field, since from starts at 0.
          read[i] = read[i - 1];
          continue;
        }
        const size_t comma = values.find(',', from);
        read[i] = ParseNumber(values.substr(from, comma == std::string::npos ? std::string::npos : comma - from), 0);
        from = comma == std::string::npos ? std::string::npos : comma + 1;
      }
      h = read[0];
      s = read[1];
      v = read[2];
      const std::string gradient = suffix.substr(close + 1);
      if (!gradient.empty()) {
        ownOverlay = std::make_unique<CImage>();
        // A gradient that fails to load leaves the stage's overlay in use.
        if (ownOverlay->Load(kGradientArchive, gradient, true))
          overlay = ownOverlay.get();
        else
          ownOverlay.reset();
      }
    }
  }
  // A quick stand is painted only while the skip display is on; otherwise the call succeeds
  // without touching the page.
  if (quick && !(parameters && parameters->GetSkipShowing())) return true;
  if (!destination_) {
    DebugPrintf("Stage::SetStand() : failed. destination image is not set.\n");
    return false;
  }
  // With nothing to change, the cached picture is painted directly and the copy is saved.
  const bool needsCopy = h != 0 || s != 0 || v != 0 || Valid(overlay) || Valid(standScreen_);
  std::unique_ptr<CImage> copy;
  const CImage* picture = nullptr;
  if (!standCache_) {
    copy = std::make_unique<CImage>();
    if (!copy->Load(kStandArchive, name, true)) {
      DebugPrintf("Stage::SetStand() : LoadPNG(%s) failed.\n", name.c_str());
      return false;
    }
    picture = copy.get();
  } else {
    CImage* cached = standCache_->Get(name, true);
    if (!Valid(cached)) return false;
    if (needsCopy) {
      copy = std::make_unique<CImage>();
      if (!copy->Copy(cached)) return false;
      picture = copy.get();
    } else {
      picture = cached;
    }
  }
  // copy is set on both ways here: loaded without a cache, or copied from it because needsCopy
  // holds.
  if (needsCopy) ApplyColour(copy.get(), overlay, standScreen_, h, s, v, -1);
  const int32_t width = picture->Width();
  // A place no reader held (a caller of its own) is held here too.
  int32_t left = HeldPicturePlace(position) - (positionMode_ ? 0 : width / 2);
  // Rounds down to an even column, also left of the screen: 101 becomes 100 and -3 becomes -4.
  left &= ~1;
  // Stands rest on the bottom edge; one taller than the frame gets a negative top and loses its
  // upper part.
  const int32_t top = kFrameHeight - picture->Height();
  const POINT at{left, top};
  destination_->AlphaBltAt(picture, &at);
  // Left and top go along, so that the face parts land on the stand just painted.
  if (!quick) loadAnimation(name, kStandArchive, left, top, overlay, standScreen_, h, s, v, false);
  return true;
}

bool Stage::loadAnimation(const std::string& name, ArchiveId archive, int32_t x, int32_t y, const CImage* overlay,
                          const CImage* screen, int32_t h, int32_t s, int32_t v, bool foreground) {
  // The stage's pictures always carry an extension; one without is refused.
  if (name.find('.') == std::string::npos) {
    DebugPrintf("Stage::loadAnimation() : illegal filename(%s)\n", name.c_str());
    return false;
  }
  const std::string file = animation_file::NameFor(name);
  PazArchive* entry = GetArchive(archive);
  if (!entry || !entry->OpenEntry(file.c_str())) {
    DebugPrintf("Stage::loadAnimation() : %s not found\n", file.c_str());
    // A picture need not have an animation file, so this counts as success. False is kept for a
    // name without extension and for a file that broke off.
    return true;
  }
  const bool ok = animation_file::Read(*entry, file, [&](AnimationLayer&& layer) {
    // Taken before the move below empties layer.picture; the object itself stays where it is.
    PartPicture* picture = layer.picture.get();
    // A name seen before keeps its first picture, which an animation may show.
    if (!framePictures_.emplace(layer.layerName, std::move(layer.picture)).second) return;
    // The same colours as the whole picture got, or the face parts would stand out from it.
    ApplyColour(picture, overlay, screen, h, s, v, picture->offsetY + y);
    characterNames_.insert(layer.charName);
    Animater* animation = nullptr;
    if (Animater::IsEyePartName(layer.patternName)) {
      auto& eyes = eyes_[layer.charName];
      // Made by the first part of a character; later parts join it, and the foreground flag counts
      // only here.
      if (!eyes) eyes = std::make_unique<EyeAnimater>(layer.charName, layers_, foreground);
      animation = eyes.get();
    } else if (Animater::IsMouthPartName(layer.patternName)) {
      auto& mouth = mouths_[layer.charName];
      if (!mouth) mouth = std::make_unique<MouthAnimater>(layer.charName, layers_, foreground);
      animation = mouth.get();
    }
    if (animation) {
      animation->AddFrame(layer.patternName, picture);
      animation->SetPosition(x, y);
      // New animations follow the last SetAnimationLayersShown, which may have come before they
      // existed.
      animation->SetSuppressed(!animationsShown_);
    }
  });
  // Runs after a damaged file too, since the layers read before the damage are in use. It resets
  // the characters of earlier files as well, as characterNames_ gathers them all.
  ResetAnimations();
  entry->CloseEntry();
  return ok;
}

// A character may have only a mouth, or neither part, so each name is looked up and not taken for
// granted.
void Stage::ResetEyes() {
  for (const std::string& name : characterNames_)
    if (auto it = eyes_.find(name); it != eyes_.end()) it->second->Reset();
}

void Stage::ResetMouths() {
  for (const std::string& name : characterNames_)
    if (auto it = mouths_.find(name); it != mouths_.end()) it->second->Reset();
}

void Stage::ResetAnimations() {
  ResetEyes();
  ResetMouths();
}

void Stage::UpdateAnimation() {
  const uint32_t tick = frameTick.load();
  // The eyes need only the tick and go on blinking without an owner or a voice.
  for (auto& [name, eyes] : eyes_) eyes->Update(tick);
  if (!owner_) return;
  const SoundLevelMeter* meter = owner_->GetVoiceLevel();
  if (!meter || !meter->updated.load(std::memory_order_acquire)) return;
  const int32_t segments = meter->segments.load(std::memory_order_acquire);
  // Several frames may pass within one segment; the mouths move once for each new count.
  if (segments == lastLipSync_) return;
  const std::string* key = owner_->GetSpeakerKey();
  UpdateLipSync(key ? *key : std::string(), *meter);
  // Noted even when no mouth matched the speaker, so that segment is not tried again.
  lastLipSync_ = segments;
}

void Stage::UpdateLipSync(const std::string& speakerKey, const SoundLevelMeter& meter) {
  // Every character with a mouth, in name order: no copy of a name, no lookup.
  const bool everyone = speakerKey == "*";
  for (auto& [name, mouth] : mouths_) {
    // "ayu" speaks as "yu": a leading small letter of a longer name is a variant mark.
    const bool marked = name.size() > 1 && name[0] >= 'a' && name[0] <= 'z';
    // A name of one letter stays whole, and so does one that starts with a capital or a Shift-JIS
    // lead byte.
    const std::string_view spoken = std::string_view(name).substr(marked ? 1 : 0);
    if (everyone || spoken == speakerKey) mouth->UpdateLevel(meter);
  }
}

void Stage::SetAnimationOrigin(int32_t x, int32_t y) {
  for (auto& [name, eyes] : eyes_) eyes->SetOrigin(x, y);
  for (auto& [name, mouth] : mouths_) mouth->SetOrigin(x, y);
}

void Stage::SetAnimationLayersShown(bool shown) {
  // Remembered for animations that are loaded later.
  animationsShown_ = shown;
  for (auto& [name, eyes] : eyes_) eyes->SetSuppressed(!shown);
  for (auto& [name, mouth] : mouths_) mouth->SetSuppressed(!shown);
}

// Null for a character without eyes. The stage keeps ownership, so the pointer is good only until
// Clear, Release or Reset.
EyeAnimater* Stage::Eyes(const std::string& character) const {
  const auto it = eyes_.find(character);
  return it == eyes_.end() ? nullptr : it->second.get();
}

MouthAnimater* Stage::Mouth(const std::string& character) const {
  const auto it = mouths_.find(character);
  return it == mouths_.end() ? nullptr : it->second.get();
}
