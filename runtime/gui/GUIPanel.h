// A window-like picture centred on the frame, on a layer of its own in the
// display list; the card game's panels derive from it.
#pragma once
#include <cstdint>
#include <string>

#include "runtime/image/CImage.h"
#include "runtime/gui/GUIListener.h"
#include "runtime/display/Layer.h"

class DataSource;

class GUIPanel : public GUIListener {
 public:
  GUIPanel();
  // An empty width x height x 32 picture.
  GUIPanel(int32_t width, int32_t height, int32_t priority);
  // A copy of the given picture.
  GUIPanel(const CImage* image, int32_t priority);
  // A PNG entry of archive archiveIndex.
  GUIPanel(int archiveIndex, const std::string& entryName, int32_t priority);
  // A PNG read from a stream.
  GUIPanel(DataSource* stream, int32_t priority);
  GUIPanel(const GUIPanel&) = delete;
  GUIPanel& operator=(const GUIPanel&) = delete;

  void HandleMouseOver(const std::string& id) override;
  void HandleMouseLeave(const std::string& id) override;
  void HandleMouseClicked(const std::string& id) override;
  ~GUIPanel() override;
  virtual void Create();
  virtual void SetVisible(bool visible);
  virtual bool IsVisible() const { return visible_; }
  virtual bool OnMouseAction(int32_t x, int32_t y, int32_t button, bool moved);
  virtual bool IsFinished() { return true; }

  Layer& GetLayer() { return layer_; }
  CImage& GetImage() { return image_; }
  int32_t GetPriority() const { return priority_; }

 protected:
  // Places the layer once the picture is made; the constructors' common end.
  void SetUp();

  bool visible_ = false;
  int32_t priority_ = 0;
  int32_t alpha_ = 255;
  Layer layer_;
  CImage image_;
};
