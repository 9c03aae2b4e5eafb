#include "menus/SceneMainMenu.h"

#include <cstdint>
#include <vector>

#include "platform/Platform.h"

SceneMainMenu::SceneMainMenu() = default;

bool SceneMainMenu::Init() {
  Scene::Init();
  platform::Platform* p = platform::Current();
  if (p != nullptr && p->surface && p->surface->IsOpen()) {
    constexpr int kWidth = 800, kHeight = 600;
    std::vector<uint8_t> black(size_t(kWidth) * kHeight * 4, 0);
    p->surface->Upload(black.data(), kWidth * 4, RECT{0, 0, kWidth, kHeight});
  }
  return true;
}

bool SceneMainMenu::Exec() { return true; }
