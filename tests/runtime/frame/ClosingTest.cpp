// The ways out of the player: what is written on each, and that nothing is
// handled for a window that is already gone.
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/OutsideEnd.h"
#include "runtime/frame/quillmoFD.h"
#include "runtime/scene/Scene.h"
#include "runtime/stores/VariableStore.h"
#include "tests/support/HeadlessProgram.h"

namespace {

class ClosingTest : public HeadlessProgram {
 protected:
  void TearDown() override {
    platform::ResetOutsideEnd();
    HeadlessProgram::TearDown();
  }
  std::filesystem::path Settings() const { return directory / "save" / "sysparams.txt"; }
  std::filesystem::path Store() const { return directory / "save" / "system.dat"; }
  // Marks the global store changed, so the way out has something to keep.
  static void TouchStore(const char* name) {
    if (systemVariables != nullptr) systemVariables->Set(name, 1);
  }
  bool StoreHolds(const char* name) {
    VariableStore reread;
    reread.SetFileBacked(true);
    reread.SetEncrypted(true);
    reread.SetFile(directory.string() + "/save/", "system.dat");
    return reread.Load() == 1 && reread.Exists(name);
  }
};

// The messages that the window procedure answered with the window itself
// when they came after a confirmed close in the same drain.
TEST_F(ClosingTest, MessagesQueuedBehindAConfirmedCloseAreDroppedAndTheFilesWritten) {
  p->TestWindow().whenEmpty = [this](platform::HeadlessWindow& w) {
    w.whenEmpty = nullptr;
    TouchStore("closedWithKeysHeld");
    p->TestDialogs().answers.push_back(IDYES);
    w.Script(WM_CLOSE);
    w.Script(WM_ACTIVATE, MAKEWPARAM(WA_ACTIVE, 0), 0);
    w.Script(WM_KEYDOWN, VK_CONTROL, MakeKeyData(0, false, false, false));
    w.Script(WM_KEYUP, VK_APPS, MakeKeyData(0, false, true, false));
    w.Script(WM_COMMAND, MAKEWPARAM(0x69, 0), 0);
    w.Script(WM_TIMER, 1, 0);
    w.Script(WM_SYSKEYDOWN, VK_F4, MakeKeyData(0, false, false, true));
  };
  EXPECT_EQ(WinMain(SW_SHOWNORMAL), 0);
  EXPECT_EQ(p->TestWindow().destroyCount, 1);
  EXPECT_EQ(p->TestDialogs().shown.size(), 1u);  // the one close question
  EXPECT_TRUE(std::filesystem::exists(Settings()));
  EXPECT_TRUE(StoreHolds("closedWithKeysHeld"));
}

// The global store is written at exit with the key of "keys.txt", so the
// next start reads it back.
TEST_F(ClosingTest, TheStoreKeyOfTheKeyFileIsTheOneTheStoreIsSavedWith) {
  {
    std::ofstream keys(directory / "keys.txt");
    keys << "# a store key of the player's own\nstore 00112233445566778899aabbccddeeff\n";
  }
  CloseWhenIdle();
  p->TestWindow().whenEmpty = [this](platform::HeadlessWindow& w) {
    w.whenEmpty = nullptr;
    TouchStore("clear_A01");
    ConfirmedClose(w);
  };
  ASSERT_EQ(WinMain(SW_SHOWNORMAL), 0);
  ASSERT_TRUE(std::filesystem::exists(Store()));
  EXPECT_FALSE(StoreHolds("clear_A01"));  // not under the built-in key

  bool readBack = false;
  p = &platform::InstallHeadless(directory.string() + "/");
  p->TestWindow().whenEmpty = [&](platform::HeadlessWindow& w) {
    w.whenEmpty = nullptr;
    readBack = systemVariables != nullptr && systemVariables->Exists("clear_A01");
    ConfirmedClose(w);
  };
  ASSERT_EQ(WinMain(SW_SHOWNORMAL), 0);
  EXPECT_TRUE(readBack);
}

}  // namespace
