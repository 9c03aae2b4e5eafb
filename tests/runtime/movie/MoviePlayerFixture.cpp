/*
 * Couples the movie player to a manual clock: sleeping renders sound for the time that passes, and
 * an empty message queue triggers Watch, which keeps new pictures and delivers input that is due.
 * Stage swaps its platform in for the test's duration and puts the previous one back. EntrySource
 * serves the movie bytes.
 */
#include "tests/runtime/movie/MoviePlayerFixture.h"

#include <algorithm>
#include <cstring>

namespace movie_test {

int32_t EntrySource::Read(void* buffer, uint32_t count) {
  if (!open) return -1;
  // Seek accepts places beyond the end, so this check must precede the subtraction.
  if (position >= open->size()) return 0;
  uint64_t n = std::min<uint64_t>(count, open->size() - position);
  std::memcpy(buffer, open->data() + position, n);
  position += n;
  return int32_t(n);
}

void MoviePlatform::Sleep(unsigned milliseconds) {
  HeadlessPlatform::Sleep(milliseconds);
  if (listener) {
    // 44100 Hz is 441 frames per 10 ms; 1 ms rounds down to 44.
    std::vector<int16_t> pcm = listener->Render(int(milliseconds * 441 / 10));
    heard.insert(heard.end(), pcm.begin(), pcm.end());
  }
}

Stage::Stage() {
  auto platform = std::make_unique<MoviePlatform>();
  host = platform.get();
  window = &host->TestWindow();
  surface = &host->TestSurface();
  surface->Open(800, 600);
  window->Create("test", "test", 800, 600);
  // The movie loop looks at the queue once a pass, after drawing.
  window->whenEmpty = [this](platform::HeadlessWindow&) { Watch(); };
  previous = platform::Uninstall();
  platform::Install(std::move(platform));
}

// A stage inside another gives the outer one's platform back.
Stage::~Stage() { platform::Install(std::move(previous)); }

void Stage::Watch() {
  if (surface->presents != presentsSeen) {
    presentsSeen = surface->presents;
    shots.push_back({host->now, surface->Shown()});
  }
  // Only the front is examined, so At must be called in order of time.
  while (!script.empty() && script.front().at <= host->now) {
    window->Script(script.front().message, script.front().wParam, script.front().lParam);
    script.pop_front();
  }
}

void Stage::At(uint64_t milliseconds, UINT message, WPARAM wParam, LPARAM lParam) {
  script.push_back({milliseconds, message, wParam, lParam});
}

}  // namespace movie_test
