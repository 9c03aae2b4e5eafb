// Arbitrary bytes as a speaker and a message: broken double-byte characters,
// "@" and "#" forms, escapes at the end, texts longer than the panel, in the
// mode and with the pause marks the first bytes choose.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/FuzzFiles.h"
#include "story/message/MessagePanel.h"
#include "tests/story/message/PanelFixture.h"

namespace {

struct Fixture {
  panel_fixture::World world{"fuzz"};
  panel_fixture::RecordingEngine engine;
  MessagePanel panel;
  Fixture() {
    panel.Setup(&engine, &engine, &world.gui);
    fuzz_files::RemoveAtExit(world.Dir().string());
  }
};

// The five modes and one the panel does not have.
constexpr PanelMode kModes[] = {PanelMode::kNone,  PanelMode::kWindow,      PanelMode::kPage,
                                PanelMode::kBands, PanelMode::kSmallWindow, PanelModeOf(4)};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Fixture* fixture = new Fixture;  // archives, fonts and pictures once
  if (size < 3) return 0;
  MessagePanel& panel = fixture->panel;
  const uint8_t flags = data[0];
  if (panel.SetMode(kModes[data[1] % 6], data[1] >> 3)) {
    for (uint32_t t = 0; (flags & 1) && panel.FadeStep(t); t += 4) {
    }
    panel.CompleteModeChange();
  }
  // The speaker runs up to the first zero byte, the message is the rest.
  const std::string bytes(reinterpret_cast<const char*>(data + 3), size - 3);
  const size_t zero = bytes.find('\0');
  const std::string speaker = zero == std::string::npos ? "" : bytes.substr(0, zero);
  const std::string text = zero == std::string::npos ? bytes : bytes.substr(zero + 1);
  panel.SetPauseMark(data[2] & 3, data[2] >> 6);
  panel.SetMessage(speaker, text, flags & 2, flags & 4);
  if (flags & 8) panel.SkipPauses(data[2] >> 4);
  for (int step = 0; step < 4096 && panel.Step(flags & 16, flags & 32); ++step) panel.AnimateMark(step * 10u);
  panel.FlushMark();
  if (flags & 64) panel.ToggleVisible();
  fixture->world.dirty.Reset();
  return 0;
}
