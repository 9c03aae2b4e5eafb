// The screen transition: turns the old screen (source) into the new one
// (target) over time, writing each step into the output, which is the frame
// picture the presenter shows. Types: 0 cross-fade, 1 fade through the rule
// picture, 2 zoom, 3-13 block wipes, 14-17 stretches; any other type ends at
// the first update.
//
// Progress is the transition clock (10 ms ticks since Start) times the speed
// over 10; one step is drawn per "transitionDrawInterval" ticks at most. The
// pictures are views (the program's two work pictures and the frame); the
// rule picture, the zoom's work picture and the wipe's cell table are owned.
// While active the presenter shows nothing of its own. Main thread only.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "runtime/archive/ArchiveId.h"

class CImage;
class LayerList;

class CTransition2 {
 public:
  static constexpr int32_t kLastType = 17;
  // Block wipes: 20 x 15 cells of 40 pixels, ten 4-pixel stages of 300 progress each.
  static constexpr int32_t kCellColumns = 20;
  static constexpr int32_t kCellRows = 15;
  static constexpr int32_t kCellSize = 40;
  static constexpr int32_t kCellStage = 300;
  static constexpr int32_t kCellDone = 3000;
  static constexpr ArchiveId kRuleArchive = ArchiveId::kSystem;

  CTransition2();
  ~CTransition2();
  CTransition2(const CTransition2&) = delete;
  CTransition2& operator=(const CTransition2&) = delete;

  void Reset();
  void SetDisplayList(LayerList* list) { list_ = list; }
  void SetPictures(CImage* source, CImage* target, CImage* output) {
    source_ = source;
    target_ = target;
    output_ = output;
  }
  // The rule of type 1 from the system archive; a name under 2 bytes empties it.
  void SetMask(const std::string& name);
  // Takes an already loaded picture as the rule (converted and inverted as a
  // loaded file would be); false, leaving the rule empty, when it is unusable.
  bool SetMaskPicture(const CImage& picture);
  // Starts only with valid 32-bit pictures, source and target no larger than the output.
  void Start(int32_t type, int32_t speed);
  // True while the transition runs; force ends it at once with the target shown.
  bool Update(bool force, bool redraw);
  void Finish();

  bool IsActive() const { return active_; }
  bool IsFinished() const { return finished_; }
  const CImage* RulePicture() const { return rule_.get(); }
  uint32_t Progress() const { return progress_; }

 private:
  bool Step();
  bool CrossFade();
  bool RuleFade();
  bool Zoom();
  bool BlockWipe();
  bool Stretch();
  void MakeCells();

  LayerList* list_ = nullptr;
  int32_t type_ = 0;
  std::unique_ptr<CImage> work_;
  CImage* source_ = nullptr;
  CImage* target_ = nullptr;
  std::unique_ptr<CImage> rule_;
  CImage* output_ = nullptr;
  std::vector<int32_t> cells_;
  bool finished_ = false;
  bool active_ = false;
  int32_t speed_ = 0;
  uint32_t lastDraw_ = UINT32_MAX;
  uint32_t progress_ = 0;
  uint32_t previousProgress_ = 0;
};

// The one screen transition of the program; null until the program objects exist.
extern CTransition2* ctr2;
