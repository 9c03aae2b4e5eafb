// On-screen notices: small pictures that rise from the bottom edge, stay for
// their duration and sink again, above everything else.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "runtime/image/CImage.h"
#include "runtime/display/Layer.h"

class LayerList;

// One notice and the layer that shows it. The list is given the address of the layer member, so a
// notice must stay where it was built and cannot be copied.
class notifyMessage {
 public:
  static constexpr int32_t kPriority = 85000;

  notifyMessage(LayerList* list, int archive, const std::string& imageName, int32_t duration);
  ~notifyMessage();
  notifyMessage(const notifyMessage&) = delete;
  notifyMessage& operator=(const notifyMessage&) = delete;

  void Place(int32_t x, int32_t y);
  void Update(int32_t elapsed);

  int32_t targetX = 0, targetY = 0;
  int32_t currentX = 0, currentY = 0;
  // True until the constructor succeeds, and again once the picture has sunk back.
  bool finished = true;
  // Ticks left before sinking; goes on below zero while the picture sinks.
  int32_t remaining = 0;
  LayerList* list = nullptr;
  CImage image;
  Layer layer;
};

class CNotifyMessage {
 public:
  explicit CNotifyMessage(LayerList* list) : list_(list) {}
  ~CNotifyMessage();
  CNotifyMessage(const CNotifyMessage&) = delete;
  CNotifyMessage& operator=(const CNotifyMessage&) = delete;

  bool Add(int archive, const std::string& imageName, int32_t duration);
  bool Add(ArchiveId archive, const std::string& imageName, int32_t duration) {
    return Add(ArchiveNumber(archive), imageName, duration);
  }
  void Update(uint32_t tick);
  void Dump() const;

  size_t Count() const { return items_.size(); }
  notifyMessage* At(size_t i) const { return items_[i]; }

 private:
  // Where the next picture starts; back to 0 when it would pass the right edge or no notice is
  // left.
  int32_t nextX_ = 0;
  bool started_ = false;
  uint32_t lastTick_ = 0;
  LayerList* list_;
  // Owned: deleted by Update once finished, otherwise by the destructor.
  std::vector<notifyMessage*> items_;
};

extern CNotifyMessage* notifyMessages;
