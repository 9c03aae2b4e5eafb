// What a card-game panel keeps above its picture: an overlay picture of the
// panel picture's size on a layer one priority above the panel's, at the
// panel's position; the panel's own GUI manager, which reports to the panel;
// and the panel's buttons, which draw into the overlay.
//
// A button has no normal image: its normal look is its picture blended into
// the panel picture once, and its over picture (the name with "Over" before
// ".png") is its over and pressed image. Hit rectangles are in panel
// coordinates; the manager takes screen coordinates, which the components
// turn into overlay coordinates by the layer's position.
//
// Made by the panel's Create, once the panel's layer is placed; the panel
// owns it. The destructor takes the buttons out of the manager, the overlay
// layer out of the display list, then deletes the manager and the pictures.
// Uses the program's display list when there is one. Main thread only.
#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/Geometry.h"
#include "platform/Win32Types.h"
#include "runtime/display/Layer.h"
#include "runtime/image/CImage.h"

class GUIComponent;
class GUIManager;
class GUIPanel;

struct PanelButtonSpec {
  PanelButtonSpec(const char* buttonId, const char* normalPicture, const Rectangle& hitArea,
                  std::optional<COLORREF> lookStandIn = std::nullopt, std::optional<COLORREF> overStandIn = std::nullopt)
      : id(buttonId), picture(normalPicture), hit(hitArea), missingLook(lookStandIn), missingOver(overStandIn) {}

  const char* id = "";
  // Normal look; the over picture's name is made from it.
  const char* picture = "";
  // Panel coordinates, right and bottom outside.
  Rectangle hit;
  // Stand-ins for a picture that cannot be loaded: an opaque block of the hit
  // rectangle's size in this colour. Without one the loader's blank picture.
  std::optional<COLORREF> missingLook;
  std::optional<COLORREF> missingOver;
};

class PanelOverlay {
 public:
  explicit PanelOverlay(GUIPanel& panel);
  ~PanelOverlay();
  PanelOverlay(const PanelOverlay&) = delete;
  PanelOverlay& operator=(const PanelOverlay&) = delete;

  // Blends the button's look into the panel picture and adds it, enabled.
  void AddButton(const PanelButtonSpec& button);
  // Null when the panel has no button of that id.
  GUIComponent* Find(const std::string& id) const;
  void SetEnabled(const std::string& id, bool enabled);
  // A button the panel makes and owns itself (drawn on a layer of its own)
  // goes through the same manager; the panel takes it out before it goes.
  void AddComponent(GUIComponent& component);
  void RemoveComponent(GUIComponent& component);
  void RedrawButtons();
  // Screen coordinates; whether a button was hit.
  bool OnMouseAction(int32_t x, int32_t y, bool pressed);

  CImage& Image() { return image_; }
  Layer& GetLayer() { return layer_; }
  // Marks an area of the overlay (overlay coordinates) dirty.
  void Invalidate(const Rectangle& area);

  // Shows or hides a layer of the display list and marks it dirty; nothing
  // when it is not in the list or already so.
  static void ShowLayer(Layer& layer, bool shown);
  // "kpKOI.png" -> "kpKOIOver.png".
  static std::string OverName(const std::string& picture);
  // An opaque width x height block of one colour.
  static void FillBlock(CImage& image, int32_t width, int32_t height, COLORREF colour);

 private:
  struct Button {
    std::unique_ptr<GUIComponent> component;
    std::unique_ptr<CImage> over;
  };

  GUIPanel& panel_;
  CImage image_;
  Layer layer_;
  std::unique_ptr<GUIManager> manager_;
  std::vector<Button> buttons_;
};
