// Runs the program headless in a temporary program directory and collects its
// debug lines; the platform and the scene driver are reset afterwards.
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/DebugLines.h"
#include "platform/headless/HeadlessPlatform.h"
#include "runtime/scene/SceneDriver.h"
#include "tests/support/IdleScene.h"

class HeadlessProgram : public ::testing::Test {
 protected:
  void SetUp() override {
    directory = std::filesystem::temp_directory_path() /
                ("quillmo-frame-" + std::to_string(::getpid()) + "-" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(directory);
    std::filesystem::create_directories(directory);
    // The demo archives the build made, so the start gets past opening them.
    for (const auto& entry : std::filesystem::directory_iterator(QUILLMO_BINARY_DIR)) {
      if (entry.path().extension() == ".paz")
        std::filesystem::copy_file(entry.path(), directory / entry.path().filename());
    }
    p = &platform::InstallHeadless(directory.string() + "/");
    log.Start();
    // The menus are a layer above: a plain scene stands in for the title menu.
    IdleScene::InstallAsTitleMenu();
  }
  void TearDown() override {
    log.Stop();
    ResetSceneDriver();
    makeMainMenuScene = nullptr;
    platform::Uninstall();
    std::filesystem::remove_all(directory);
  }

  bool Logged(const std::string& line) const { return log.Has(line, true); }
  // Closes the window the first time the program finds its queue empty.
  void CloseWhenIdle() {
    p->TestWindow().whenEmpty = [this](platform::HeadlessWindow& w) {
      w.whenEmpty = nullptr;
      ConfirmedClose(w);
    };
  }
  // A close request answered Yes at the close question.
  void ConfirmedClose(platform::HeadlessWindow& w) {
    p->TestDialogs().answers.push_back(IDYES);
    w.Script(WM_CLOSE);
  }

  std::filesystem::path directory;
  platform::HeadlessPlatform* p = nullptr;
  DebugLines log;
};
