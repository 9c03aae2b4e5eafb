/*
 * Draws the running screen transition into the output, one step per call of Update. Start checks
 * the pictures and clears what a run before it left; Update turns the clock into progress, Step
 * picks the routine of the type, and that routine either mixes source and target or calls Finish,
 * which copies the target over and drops the work data. SetPictures has to come before Start, and
 * a type 1 run needs its rule set by then too. The zoom's work picture and the wipe's cells are
 * made at the first step that needs them.
 */
#include "story/stage/CTransition2.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/DebugOutput.h"
#include "platform/FrameSize.h"
#include "runtime/archive/Archives.h"
#include "runtime/base/Clocks.h"
#include "runtime/display/CDirectDraw.h"
#include "runtime/display/LayerList.h"
#include "runtime/image/CImage.h"
#include "runtime/image/ImageFilter.h"
#include "runtime/stores/Parameters.h"
#include "story/stage/RulePicture.h"
#include "runtime/base/RandomGenerator.h"
#include "story/stage/TransitionKernels.h"

CTransition2* ctr2 = nullptr;

namespace {

// Where each type ends: past this progress (the rule fade: at it).
constexpr uint32_t kCrossFadeEnd = 255;
constexpr uint32_t kRuleFadeEnd = 512;
constexpr uint32_t kZoomEnd = 500;
constexpr uint32_t kZoomTurn = 250;
// The scale factor is 1 + 0.4 per progress up to the turn and falls again after it: progress 100
// shows the source at 41, 250 the target at 101, 400 the target at 41 and 500 the target at 1.
constexpr double kZoomRate = 0.4;

bool Valid32(const CImage* image) { return image && image->IsValid() && image->BitsPerPixel() == 32; }

// Only for 32-bit pictures, where one pixel is one uint32_t; the Valid32 tests in Start see to
// that.
uint32_t* Row(CImage* image, int32_t y) { return reinterpret_cast<uint32_t*>(image->GetPixelAddress(0, y)); }

}  // namespace

CTransition2::CTransition2() { Reset(); }

CTransition2::~CTransition2() = default;

void CTransition2::Reset() {
  // An empty picture, not null: SetMask and RuleFade use rule_ without a null test.
  rule_ = std::make_unique<CImage>();
  type_ = 0;
  source_ = target_ = output_ = nullptr;
  list_ = nullptr;
  work_.reset();
  cells_.clear();
  active_ = false;
  finished_ = false;
}

void CTransition2::SetMask(const std::string& name) {
  if (name.size() < 2) {
    rule_->Release();
    return;
  }
  PazArchive* archive = GetArchive(kRuleArchive);
  if (!archive || !archive->OpenEntry(name.c_str())) {
    DebugPrintf("CTransition2::SetMask() file %s open failed.\n", name.c_str());
    return;
  }
  // Loaded aside, so that a file that fails leaves the rule as it was.
  CImage loaded;
  const bool ok = loaded.LoadPNGStream(archive, false);
  // Closed before the result is looked at, so the entry does not stay open when the load fails.
  archive->CloseEntry();
  if (!ok) {
    DebugPrintf("CTransition2::SetMask() file %s load failed.\n", name.c_str());
    return;
  }
  loaded.SetName(name);
  // Unlike a file that fails to open or load, a picture of the wrong size or depth empties the
  // rule, and a type 1 transition then goes to the target at its first step.
  if (!SetMaskPicture(loaded))
    DebugPrintf("CTransition2::SetMask() file %s is not a %dx%d rule picture.\n", name.c_str(), kFrameWidth,
                kFrameHeight);
}

bool CTransition2::SetMaskPicture(const CImage& picture) {
  // Prepare converts in place, so it works on a copy and the caller's picture stays as it is.
  auto rule = std::make_unique<CImage>();
  if (!rule->Copy(&picture) || !rule_picture::Prepare(*rule)) {
    rule_->Release();
    return false;
  }
  rule->Invert();
  rule_ = std::move(rule);
  return true;
}

void CTransition2::Start(int32_t type, int32_t speed) {
  type_ = type;
  speed_ = speed;
  // A refused start stores type and speed but leaves the progress and both flags alone, so an idle
  // transition stays idle and Update returns false.
  if (!source_ || !target_ || !output_ || !Valid32(output_) || !Valid32(source_) || !Valid32(target_)) return;
  if (source_->Width() > output_->Width() || source_->Height() > output_->Height() ||
      target_->Width() > output_->Width() || target_->Height() > output_->Height())
    return;
  progress_ = previousProgress_ = 0;
  // UINT32_MAX stands for "nothing drawn yet" and lets the first update pass the interval test.
  lastDraw_ = UINT32_MAX;
  work_.reset();
  cells_.clear();
  finished_ = false;
  active_ = true;
}

bool CTransition2::Update(bool force, bool redraw) {
  if (!active_) return false;
  // Read once, so that the interval test and the progress see the same tick. At speed 20, clock 50
  // gives progress 100; the product is taken in 64 bits.
  const uint32_t clock = transitionClock.load();
  // A speed of 0 or below would never get anywhere: such a transition ends at once.
  const uint32_t p =
      speed_ > 0 ? static_cast<uint32_t>(uint64_t(clock) * uint64_t(speed_) / 10) : UINT32_MAX;
  if (!force) {
    const int32_t interval = parameters ? std::max(parameters->GetTransitionDrawInterval(), 0) : 0;
    // With an interval of 3 and a last draw at 10, tick 12 is skipped and 13 goes on. A skipped
    // update still reports true, as the transition is not over.
    if (lastDraw_ != UINT32_MAX && clock - lastDraw_ < static_cast<uint32_t>(interval)) return true;
    lastDraw_ = clock;
    // Unchanged progress draws nothing, so at progress 0 the output keeps what it held.
    if (!finished_ && p == progress_) return true;
  }
  // BlockWipe moves its cells by the difference of the two, so the old value is saved before the
  // new one goes in.
  previousProgress_ = progress_;
  progress_ = p;
  bool running = false;
  if (force)
    Finish();
  else
    running = Step();
  if (redraw) {
    if (running) {
      if (directDraw) directDraw->Restore(output_);
    } else if (list_) {
      list_->Invalidate(nullptr, nullptr);
    }
  }
  return running;
}

void CTransition2::Finish() {
  active_ = false;
  // The last drawn step stops short of the full target, so the end is a plain copy of it. The flag
  // keeps a second call from copying again over what was drawn since.
  if (!finished_) {
    if (output_ && target_) output_->Blt(target_, nullptr, 0, 0);
    finished_ = true;
  }
  work_.reset();
  cells_.clear();
  cells_.shrink_to_fit();
}

bool CTransition2::Step() {
  if (finished_) {
    active_ = false;
    return false;
  }
  switch (type_) {
    case 0:
      return CrossFade();
    case 1:
      return RuleFade();
    case 2:
      return Zoom();
    case 14:
    case 15:
    case 16:
    case 17:
      return Stretch();
    default:
      if (type_ >= 3 && type_ <= 13) return BlockWipe();
      Finish();
      return false;
  }
}

bool CTransition2::CrossFade() {
  if (progress_ > kCrossFadeEnd) {
    Finish();
    return false;
  }
  // Only the area common to the three pictures is mixed; output pixels outside it keep what they
  // had.
  const int32_t w = std::min({source_->Width(), target_->Width(), output_->Width()});
  const int32_t h = std::min({source_->Height(), target_->Height(), output_->Height()});
  for (int32_t y = 0; y < h; ++y)
    transition_kernels::CrossFadeRow(Row(output_, y), Row(source_, y), Row(target_, y), w,
                                     static_cast<int>(progress_));
  return true;
}

bool CTransition2::RuleFade() {
  // The rule was checked at load: 8 bits, one byte per screen pixel.
  if (!rule_->IsValid() || rule_->BitsPerPixel() != 8 || progress_ >= kRuleFadeEnd) {
    Finish();
    return false;
  }
  const int32_t w = std::min({source_->Width(), target_->Width(), output_->Width(), rule_->Width()});
  const int32_t h = std::min({source_->Height(), target_->Height(), output_->Height(), rule_->Height()});
  for (int32_t y = 0; y < h; ++y)
    transition_kernels::RuleFadeRow(Row(output_, y), Row(source_, y), Row(target_, y), rule_->GetPixelAddress(0, y),
                                    w, static_cast<int>(progress_));
  return true;
}

bool CTransition2::Zoom() {
  if (progress_ > kZoomEnd) {
    Finish();
    return false;
  }
  // Made once per run and kept between steps; Start and Finish drop it.
  if (!work_) {
    work_ = std::make_unique<CImage>();
    work_->Copy(source_);
  }
  const double p = progress_;
  if (progress_ < kZoomTurn)
    ImageFilter::Scale(work_.get(), source_, std::max(p * kZoomRate + 1, 1.0));
  else
    ImageFilter::Scale(work_.get(), target_, std::max((kZoomEnd - p) * kZoomRate + 1, 1.0));
  // Half of the last step stays: the zoom leaves a trail.
  ImageFilter::BlendHalf(output_, work_.get());
  return true;
}

// Gives each cell its starting value: 0 opens at once, a negative value is the progress the cell
// waits first. Type 4 goes cell by cell from the top left, 5 backwards from the bottom right, 8
// and 9 along the diagonals, 10 from the corners inwards, 11 from the middle outwards; type 3
// leaves all at 0.
void CTransition2::MakeCells() {
  cells_.assign(size_t(kCellColumns * kCellRows), 0);
  int32_t columns[kCellColumns];
  if (type_ == 13) {
    for (int32_t k = 0; k < kCellColumns; ++k) columns[k] = 150 * k;
    // Swapping keeps the 20 delays of 0 to 2850 a permutation, so no two columns share one.
    for (int32_t i = 0; i < kCellColumns; ++i) std::swap(columns[i], columns[ProgramRand() % kCellColumns]);
  }
  for (int32_t r = 0; r < kCellRows; ++r) {
    for (int32_t k = 0; k < kCellColumns; ++k) {
      const int32_t c = kCellColumns * r + k;
      int32_t v = 0;
      switch (type_) {
        case 4: v = -10 * c; break;
        case 5: v = -2990 + 10 * c; break;
        case 6: v = -10 * r - 200 * k; break;
        case 7: v = -3940 + 10 * r + 200 * k; break;
        case 8: v = -350 * (r + k); break;
        case 9: v = -350 * (33 - r - k); break;
        case 10: {
          const double dr = std::min(r, kCellRows - 1 - r), dk = std::min(k, kCellColumns - k);
          v = static_cast<int32_t>(-200 * std::sqrt(dr * dr + dk * dk));
          break;
        }
        case 11: {
          const double dr = 7 - r, dk = 10 - k;
          v = static_cast<int32_t>(-200 * std::sqrt(dr * dr + dk * dk));
          break;
        }
        case 12: v = -(ProgramRand() % kCellDone); break;
        case 13: v = -columns[k] - 200 * r; break;
        default: v = 0; break;
      }
      cells_[size_t(c)] = v;
    }
  }
}

bool CTransition2::BlockWipe() {
  if (cells_.empty()) MakeCells();
  // The cap keeps the difference within int32_t, even for the UINT32_MAX progress of a speed of 0,
  // and is still far more than any cell needs to finish.
  const int32_t delta = static_cast<int32_t>(std::min<uint32_t>(progress_ - previousProgress_, 1u << 24));
  bool pending = false;
  for (int32_t r = 0; r < kCellRows; ++r) {
    for (int32_t k = 0; k < kCellColumns; ++k) {
      int32_t& v = cells_[size_t(kCellColumns * r + k)];
      if (v >= kCellDone) continue;
      // Division rounds towards zero, so -299 to 299 are all stage 0. A cell going from 250 to 350
      // passes from stage 0 to 1 and gets a square of 4 pixels; stage 10 fills all 40. The square
      // is always copied from the cell's corner, so a step that jumps several stages leaves no
      // gap.
      const int32_t before = v / kCellStage;
      v += delta;
      const int32_t after = std::min(v / kCellStage, 10);
      if (before >= 0 && before <= 10 && after != before) {
        const int32_t x = kCellSize * k, y = kCellSize * r;
        const RECT square{x, y, std::min(x + 4 * after, kFrameWidth), std::min(y + 4 * after, kFrameHeight)};
        if (square.left < square.right && square.top < square.bottom) output_->Blt(target_, &square, x, y);
      }
      if (v < kCellDone) pending = true;
    }
  }
  // The wipe ends by its slowest cell, not at a fixed progress: in type 4 the last cell starts at
  // -2990 and is done at 5990.
  if (!pending) {
    Finish();
    return false;
  }
  return true;
}

bool CTransition2::Stretch() {
  // Progress is the size of the grown edge in pixels: the height for type 16, the width for the
  // others.
  const uint32_t end = type_ == 16 ? uint32_t(kFrameHeight) : uint32_t(kFrameWidth);
  if (progress_ > end) {
    Finish();
    return false;
  }
  const int32_t p = static_cast<int32_t>(progress_);
  switch (type_) {
    case 14:
    case 15: {
      // Keeps the frame's proportions; the whole-number division gives 0 for the first few pixels,
      // hence the test of h below.
      const int32_t h = kFrameHeight * p / kFrameWidth;
      if (p > 0 && h > 0) ImageFilter::StretchToSize(output_, target_, p, h);
      if (type_ == 15) {
        const RECT rest{p, h, kFrameWidth, kFrameHeight};
        ImageFilter::StretchToRect(output_, source_, &rest);
        // The target, the squeezed source and these two rectangles together cover the frame, so
        // nothing of the step before shows through.
        const RECT below{0, h, p, kFrameHeight}, right{p, 0, kFrameWidth, h};
        output_->FillRect(&below, 0, 255);
        output_->FillRect(&right, 0, 255);
      }
      break;
    }
    case 16:
      if (p > 0) ImageFilter::StretchToSize(output_, target_, kFrameWidth, p);
      break;
    default:
      if (p > 0) ImageFilter::StretchToSize(output_, target_, p, kFrameHeight);
      break;
  }
  return true;
}
