/*
 * Everything runs on one millisecond counter, the platform's now, which Sleep moves forward
 * without waiting. The window compares its scripted messages with that counter and the surface
 * stamps each present with it, so input, picture and sound share one timeline. Stage builds the
 * three objects, points both clocks at the counter and installs the platform; its destructor
 * uninstalls it.
 */
#include "tests/movie/MoviePlayerFixture.h"

#include <algorithm>
#include <cstring>

namespace movie_test {

int32_t EntrySource::Read(void* buffer, uint32_t count) {
  if (!open) return -1;
  if (position >= open->size()) return 0;
  // The check above keeps this subtraction from wrapping. With 10 bytes, position 8 and a count of
  // 4, it copies 2.
  uint64_t n = std::min<uint64_t>(count, open->size() - position);
  std::memcpy(buffer, open->data() + position, n);
  position += n;
  return int32_t(n);
}

bool TestWindow::PeekMessage(MSG& message, bool remove) {
  // Looks at the front entry alone, so a message due at 500 holds back one due at 100 queued
  // behind it.
  if (script.empty() || script.front().at > *clock) return false;
  message = script.front().msg;
  if (remove) script.pop_front();
  return true;
}

void TestSurface::Upload(const uint8_t* from, int pitch, const RECT& rect) {
  uploads.push_back(rect);
  // The source is a whole picture too, so the same row and column offsets apply on both sides.
  // Right and bottom are exclusive, and the rectangle must lie within 800x600.
  for (int y = rect.top; y < rect.bottom; ++y)
    std::memcpy(&pixels[(size_t(y) * 800 + size_t(rect.left)) * 4], from + size_t(y) * size_t(pitch) + size_t(rect.left) * 4,
                size_t(rect.right - rect.left) * 4);
}

void TestPlatform::Sleep(unsigned milliseconds) {
  now += milliseconds;
  if (listener) {
    // 44.1 per millisecond, as at 44100 Hz: 10 ms ask for 441, and 1 ms asks for 44 because the
    // division drops the fraction.
    std::vector<int16_t> pcm = listener->Render(int(milliseconds * 441 / 10));
    heard.insert(heard.end(), pcm.begin(), pcm.end());
  }
}

Stage::Stage() {
  auto platform = std::make_unique<TestPlatform>();
  // The raw pointers are taken before the moves below empty the unique_ptrs.
  host = platform.get();
  auto w = std::make_unique<TestWindow>();
  window = w.get();
  window->clock = &host->now;
  auto s = std::make_unique<TestSurface>();
  surface = s.get();
  surface->clock = &host->now;
  platform->window = std::move(w);
  platform->surface = std::move(s);
  platform::Install(std::move(platform));
}

Stage::~Stage() { platform::Uninstall(); }

void Stage::At(uint64_t milliseconds, UINT message, WPARAM wParam, LPARAM lParam) {
  MSG m;
  m.message = message;
  m.wParam = wParam;
  m.lParam = lParam;
  window->script.push_back({milliseconds, m});
}

}  // namespace movie_test
