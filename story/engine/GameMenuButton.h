// One button of the in-game menu bar: a picture from archive 4 on a layer of
// its own, and the same picture at one and a half times its size, shown
// about the same centre while the mouse is over the button.
//
// The button owns its two pictures and its layer; the display list only
// points to the layer, which Release (and the destructor) takes off it. A
// picture that cannot be loaded leaves the button disabled and without a
// layer: it is never hit and never drawn. Main thread only.
#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "platform/Win32Types.h"
#include "runtime/archive/ArchiveId.h"
#include "runtime/image/CImage.h"

class GameMenu;
class Layer;
class LayerList;

class GameMenuButton {
 public:
  static constexpr int32_t kPriority = 67001;
  static constexpr int32_t kHoverPriority = 67002;
  static constexpr ArchiveId kArchive = ArchiveId::kSystem;
  // The opacity a button settles at while the mouse is elsewhere, and lit.
  static constexpr int kRestAlpha = 165;
  static constexpr int kLitAlpha = 255;

  GameMenuButton() = default;
  virtual ~GameMenuButton();
  GameMenuButton(const GameMenuButton&) = delete;
  GameMenuButton& operator=(const GameMenuButton&) = delete;

  void Init(GameMenu* owner, LayerList* layerList, const std::string& pictureName, int32_t x, int32_t y);
  // Transparent, unlit, at its place with its own picture.
  void Reset();
  bool HitTest(int32_t x, int32_t y) const;
  void SetVisible(bool shown);
  // A disabled button never lights.
  void SetHover(bool hover);
  // One step of the fade: toward kLitAlpha while lit, else toward kRestAlpha.
  void UpdateAlpha();
  void Release();

  bool IsEnabled() const { return enabled_; }
  // Enabling needs a loaded picture.
  void SetEnabled(bool enabled) { enabled_ = enabled && layer_ != nullptr; }
  bool IsHover() const { return hover_; }
  int GetAlpha() const { return alpha_; }
  const Layer* GetLayer() const { return layer_.get(); }
  const RECT& NormalRect() const { return normalRect_; }
  const RECT& ZoomRect() const { return zoomRect_; }

 private:
  void Invalidate();

  CImage picture_;
  CImage zoomPicture_;
  RECT normalRect_{};
  RECT zoomRect_{};
  std::unique_ptr<Layer> layer_;
  GameMenu* owner_ = nullptr;
  LayerList* layerList_ = nullptr;
  int32_t x_ = 0, y_ = 0;
  bool hover_ = false;
  bool enabled_ = false;
  int alpha_ = 0;
};
