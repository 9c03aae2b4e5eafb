/*
 * Checks the settings object against a real "sysparams.txt" in a temporary directory of its own
 * for each test. Constructing the object reads the file if there is one, and destroying it writes
 * the file, so a scope that closes stands for the program ending and a second object for the next
 * start. Tests put raw text in the file or call setters, then look at the getters, the public
 * fields or the bytes written. What must be proved to be saved at once is read while the first
 * object is still alive.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/DebugOutput.h"
#include "runtime/stores/quillmoFDParameters.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/TempDirectory.h"

namespace {

// The settings file as a first start writes it, every key at its default.
const char* const kDefaultFile[][2] = {
    {"ak", "1"}, {"animation", "1"}, {"ao", "1"}, {"as", "1"}, {"autoSaveBacklogLimit", "100"},
    {"autoSaveCycle", "200"}, {"backlogVoicePlayback", "1"}, {"bgCacheCount", "3"}, {"bltOnce", "1"},
    {"ck", "1"}, {"cursorControl", "1"}, {"effectDrawInterval", "10"}, {"fontname", "ＭＳ Ｐゴシック"},
    {"fullScreenMode", "-1"}, {"joystickUsage", "1"}, {"kKbOver7_2Bai", "1"}, {"kkGameSpeed", "1"},
    {"kkKaisen", "12"}, {"kkSerifu", "1"}, {"kkb3Kou", "1"}, {"kkbAme4Kou", "1"}, {"kkbKoiBaiKaesi", "1"},
    {"kkbKoiTe4Kuttuki", "1"}, {"kkiTukiHana", "0"}, {"ks", "1"}, {"lastSavePageNumber", "0"}, {"md", "1"},
    {"messageSpeedAutoPlay", "50"}, {"messageSpeedRead", "50"}, {"messageSpeedTBR", "50"}, {"muteBGM", "0"},
    {"muteSE", "0"}, {"muteVoice", "0"}, {"mz", "1"}, {"ng", "1"}, {"ot", "1"}, {"playMode", "1"},
    {"progressInBackground", "0"}, {"quickSaveFileNumber", "1"}, {"screenEffect", "1"}, {"screenMode", "0"},
    {"scrollDrawInterval", "2"}, {"setWindowPriority", "0"}, {"sh", "1"}, {"shadow", "1"},
    {"shakeDrawInterval", "3"}, {"skipShowing", "1"}, {"stCacheCount", "10"}, {"stopVoiceAtNext", "0"},
    {"transitionDrawInterval", "5"}, {"volumeBGM", "100"}, {"volumeSE", "100"}, {"volumeVoice", "100"},
    {"yu", "1"}, {"yz", "1"},
};

// Builds the exact bytes expected on disk: key, TAB, value, carriage return and line feed for each
// row, in the order of the table. The rows therefore have to stay in key order, upper case before
// lower, or the comparison fails.
std::string DefaultFileText() {
  std::string text;
  for (const auto& line : kDefaultFile) text += std::string(line[0]) + "\t" + line[1] + "\r\n";
  return text;
}

}  // namespace

TEST(SettingsFile, FirstStartWritesEveryKeyAtItsDefaultInKeyOrder) {
  TempDirectory dir;
  // Pins the table's own length, so a row lost here together with a key lost in the settings still
  // shows.
  ASSERT_EQ(sizeof kDefaultFile / sizeof kDefaultFile[0], 55u);
  {
    quillmoFDParameters settings(dir.Dir());
    // Has to be asked inside the scope: construction alone writes nothing, and the destructor
    // creates the file when the scope closes.
    EXPECT_FALSE(dir.Exists("sysparams.txt"));
  }
  EXPECT_EQ(dir.Read("sysparams.txt"), DefaultFileText());
}

TEST(SettingsFile, DefaultsWithoutAFile) {
  TempDirectory dir;
  quillmoFDParameters settings(dir.Dir());
  // Reads through the const base interface, as callers that only know Parameters do. The kk fields
  // are not reached that way and are read from the object itself.
  const Parameters& p = settings;
  EXPECT_EQ(p.GetMessageSpeedTBR(), 50);
  EXPECT_EQ(p.GetFontName(), "ＭＳ Ｐゴシック");
  EXPECT_TRUE(p.GetPlayMode());
  EXPECT_FALSE(p.GetScreenMode());
  EXPECT_EQ(p.GetVolumeSE(), 100);
  EXPECT_EQ(p.GetFullScreenMode(), -1);
  EXPECT_EQ(p.GetAutoSaveCycle(), 200);
  EXPECT_EQ(p.GetBgCacheCount(), 3);
  EXPECT_EQ(p.GetStCacheCount(), 10);
  EXPECT_EQ(p.GetTransitionDrawInterval(), 5);
  EXPECT_TRUE(p.GetCursorControl());
  EXPECT_EQ(settings.kkKaisen, 12);
  EXPECT_TRUE(settings.kKbOver7_2Bai);
  // The colour has no row in the default file, so this is a value that comes from the code and not
  // from a stored key.
  EXPECT_EQ(p.GetConstantColor(), 0xFF7799FFu);
  // The twelve voice codes are also twelve of the keys in the file, each "1" by default.
  for (const char* code : {"yu", "ng", "yz", "ak", "ao", "as", "ks", "ck", "mz", "md", "sh", "ot"})
    EXPECT_TRUE(p.GetVoiceEnabled(code)) << code;
}

TEST(SettingsFile, ChangedValuesSurviveARestart) {
  TempDirectory dir;
  {
    quillmoFDParameters settings(dir.Dir());
    settings.SetMessageSpeedRead(80);
    settings.SetFontName("IPAGothic");
    settings.SetPlayMode(false);
    settings.SetMuteVoice(true);
    settings.SetVolumeBGM(35);
    settings.SetVoiceEnabled("ak", false);
    // These two are plain fields with no setter, assigned after the last setter call. Nothing but
    // the save in the destructor can carry them to the second object.
    settings.kkGameSpeed = 2;
    settings.kkbAme4Kou = false;
  }
  quillmoFDParameters settings(dir.Dir());
  EXPECT_EQ(settings.GetMessageSpeedRead(), 80);
  EXPECT_EQ(settings.GetFontName(), "IPAGothic");
  EXPECT_FALSE(settings.GetPlayMode());
  EXPECT_TRUE(settings.GetMuteVoice());
  EXPECT_EQ(settings.GetVolumeBGM(), 35);
  EXPECT_FALSE(settings.GetVoiceEnabled("ak"));
  // Switching off one voice must leave the others as they were.
  EXPECT_TRUE(settings.GetVoiceEnabled("yu"));
  EXPECT_EQ(settings.kkGameSpeed, 2);
  EXPECT_FALSE(settings.kkbAme4Kou);
}

TEST(SettingsFile, LoadDiscardsUnsavedChanges) {
  TempDirectory dir;
  // The file names one key only, which lets the test tell a value read back from the file (40)
  // from one put back to its default (shadow).
  dir.Write("sysparams.txt", "volumeSE\t40\r\n");
  quillmoFDParameters settings(dir.Dir());
  settings.volumeSE = 90;
  settings.shadow = false;
  // Load starts again from the defaults before it applies the file. Were it only to apply the
  // lines present, shadow would stay false, because no line mentions it.
  EXPECT_TRUE(settings.Load());
  EXPECT_EQ(settings.GetVolumeSE(), 40);
  EXPECT_TRUE(settings.GetShadow());
}

TEST(SettingsFile, HandEditedFileLoadsWhatItCan) {
  TempDirectory dir;
  dir.Write("sysparams.txt",
            "no tab on this line\r\n"
            "volumeBGM\t20\r\n"
            "volumeBGM\t30\r\n"          // the last of two takes effect
            "myOwnKey\tkept\r\n"         // unknown keys survive a save
            "\tempty key\r\n"
            "\r\n"
            "volumeVoice\tabc\r\n"       // unreadable number reads as 0
            "screenMode\ttrue\r\n"       // not a number: false
            "shadow\t0\r\n"
            "animation\t7\r\n"           // any non-zero number: true
            "messageSpeedTBR\t25\tx\r\n" // extra TAB stays in the value; the number is 25
            "volumeSE\t10");             // no line feed: dropped, default
  quillmoFDParameters settings(dir.Dir());
  EXPECT_EQ(settings.GetVolumeBGM(), 30);
  EXPECT_EQ(settings.GetVolumeVoice(), 0);
  EXPECT_FALSE(settings.GetScreenMode());
  EXPECT_FALSE(settings.GetShadow());
  EXPECT_TRUE(settings.GetAnimation());
  EXPECT_EQ(settings.GetMessageSpeedTBR(), 25);
  EXPECT_EQ(settings.GetVolumeSE(), 100);
  // A key the file never names keeps its default.
  EXPECT_EQ(settings.GetMessageSpeedRead(), 50);

  // Saving writes the settings as they were understood, not the text as it was found: the line
  // without a TAB is gone, and "abc" comes back as 0.
  ASSERT_TRUE(settings.Save());
  std::string file = dir.Read("sysparams.txt");
  EXPECT_NE(file.find("myOwnKey\tkept\r\n"), std::string::npos);
  EXPECT_EQ(file.find("\tempty key\r\n"), 0u);  // the empty key sorts first
  EXPECT_EQ(file.find("no tab"), std::string::npos);
  EXPECT_NE(file.find("volumeVoice\t0\r\n"), std::string::npos);
}

TEST(SettingsFile, NumbersThatSizeThingsAreKeptInRange) {
  struct Case {
    const char* line;
    // A plain function pointer, which a lambda without captures converts to. It lets one table
    // read through getters and through public fields alike.
    int (*read)(quillmoFDParameters&);
    int expected;
  };
  // Out-of-range numbers move to the nearest bound instead of falling back to the default: a cache
  // count of -5 gives 1 and not 3, and 100000000 gives 64. The ranges shown are 1 to 64 for cache
  // counts, 1 to 9 for the quick save number, 0 to 9 for the page and 0 to 100 for volumes.
  const Case cases[] = {
      {"bgCacheCount\t-5", [](quillmoFDParameters& p) { return p.GetBgCacheCount(); }, 1},
      {"bgCacheCount\t0", [](quillmoFDParameters& p) { return p.GetBgCacheCount(); }, 1},
      {"bgCacheCount\t100000000", [](quillmoFDParameters& p) { return p.GetBgCacheCount(); }, 64},
      {"stCacheCount\t-1", [](quillmoFDParameters& p) { return p.GetStCacheCount(); }, 1},
      {"stCacheCount\t99999999999999", [](quillmoFDParameters& p) { return p.GetStCacheCount(); }, 64},
      {"stCacheCount\t20", [](quillmoFDParameters& p) { return p.GetStCacheCount(); }, 20},
      {"quickSaveFileNumber\t15", [](quillmoFDParameters& p) { return p.GetQuickSaveFileNumber(); }, 9},
      {"quickSaveFileNumber\t0", [](quillmoFDParameters& p) { return p.GetQuickSaveFileNumber(); }, 1},
      {"quickSaveFileNumber\t-3", [](quillmoFDParameters& p) { return p.GetQuickSaveFileNumber(); }, 1},
      {"lastSavePageNumber\t12", [](quillmoFDParameters& p) { return p.GetLastSavePageNumber(); }, 9},
      {"lastSavePageNumber\t-2", [](quillmoFDParameters& p) { return p.GetLastSavePageNumber(); }, 0},
      {"volumeBGM\t-20", [](quillmoFDParameters& p) { return p.GetVolumeBGM(); }, 0},
      {"volumeVoice\t250", [](quillmoFDParameters& p) { return p.GetVolumeVoice(); }, 100},
      {"messageSpeedAutoPlay\t-2147483648", [](quillmoFDParameters& p) { return p.GetMessageSpeedAutoPlay(); }, 0},
      {"scrollDrawInterval\t-1", [](quillmoFDParameters& p) { return p.GetScrollDrawInterval(); }, 0},
      {"transitionDrawInterval\t5000", [](quillmoFDParameters& p) { return p.GetTransitionDrawInterval(); }, 100},
      {"effectDrawInterval\t0", [](quillmoFDParameters& p) { return p.GetEffectDrawInterval(); }, 0},
      {"fullScreenMode\t-7", [](quillmoFDParameters& p) { return p.GetFullScreenMode(); }, -1},
      {"fullScreenMode\t3", [](quillmoFDParameters& p) { return p.GetFullScreenMode(); }, 3},
      // The card game reads its own settings with rules of its own.
      {"kkGameSpeed\t5", [](quillmoFDParameters& p) { return p.kkGameSpeed; }, 5},
      {"autoSaveCycle\t-4", [](quillmoFDParameters& p) { return p.GetAutoSaveCycle(); }, -4},
  };
  for (const Case& c : cases) {
    // A fresh directory for each case, since the destructor leaves a full settings file behind
    // that the next case would otherwise start from.
    TempDirectory dir;
    // The line end matters: a last line without a line feed is dropped, and the case would then
    // test the default.
    dir.Write("sysparams.txt", std::string(c.line) + "\r\n");
    quillmoFDParameters settings(dir.Dir());
    EXPECT_EQ(c.read(settings), c.expected) << c.line;
  }
}

// The setters apply the same bounds as loading, so -1 becomes 0 and both 101 and 1000 become 100.
TEST(SettingsFile, SettersKeepVolumesAndSpeedsInRange) {
  TempDirectory dir;
  quillmoFDParameters settings(dir.Dir());
  settings.SetVolumeSE(-1);
  settings.SetVolumeBGM(101);
  settings.SetMessageSpeedTBR(1000);
  EXPECT_EQ(settings.GetVolumeSE(), 0);
  EXPECT_EQ(settings.GetVolumeBGM(), 100);
  EXPECT_EQ(settings.GetMessageSpeedTBR(), 100);
}

TEST(SettingsVoices, UnknownCodesShareTheOtherSwitch) {
  TempDirectory dir;
  quillmoFDParameters settings(dir.Dir());
  // A code that is not in the list falls through to "ot", for writing as for reading. No switch
  // named "zz" may be created, or it would become one more key in the file.
  EXPECT_TRUE(settings.SetVoiceEnabled("zz", false));
  EXPECT_FALSE(settings.GetVoiceEnabled("ot"));
  EXPECT_FALSE(settings.GetVoiceEnabled(std::string("qq")));
  EXPECT_TRUE(settings.GetVoiceEnabled("yu"));
  EXPECT_EQ(settings.voiceSwitches.count("zz"), 0u);
  settings.SetVoiceEnabled(std::string("md"), false);
  EXPECT_FALSE(settings.GetVoiceEnabled("md"));
  // Still off from the first call: setting a known code does not touch the shared switch.
  EXPECT_FALSE(settings.GetVoiceEnabled("zz"));
}

TEST(SettingsQuickSave, AdvancesThroughNineSlotsAndSavesEachStep) {
  TempDirectory dir;
  quillmoFDParameters settings(dir.Dir());
  std::vector<int> seen;
  // Ten steps from the default 1 go through 2 to 9, wrap to 1 and reach 2 again, so the wrap is
  // crossed and left behind.
  for (int i = 0; i < 10; ++i) {
    ASSERT_TRUE(settings.AdvanceQuickSaveFileNumber());
    seen.push_back(settings.GetQuickSaveFileNumber());
    // Read by a second object while the first is alive, so the number can only have come from a
    // save made by the advance itself.
    quillmoFDParameters reread(dir.Dir());
    EXPECT_EQ(reread.GetQuickSaveFileNumber(), seen.back());
  }
  EXPECT_EQ(seen, (std::vector<int>{2, 3, 4, 5, 6, 7, 8, 9, 1, 2}));

  // The getter corrects a bad number on reading, while the last check looks at the field to show
  // that 9 wraps to 1 in storage too.
  settings.quickSaveFileNumber = 0;  // written directly, as a stored 0
  EXPECT_EQ(settings.GetQuickSaveFileNumber(), 1);
  settings.quickSaveFileNumber = 9;
  settings.AdvanceQuickSaveFileNumber();
  EXPECT_EQ(settings.quickSaveFileNumber, 1);
}

TEST(SettingsFile, ScreenModeAndSavePageAreSavedAtOnce) {
  TempDirectory dir;
  quillmoFDParameters settings(dir.Dir());
  ASSERT_TRUE(settings.SetScreenMode(true));
  // The object is still alive here, so the setter wrote the file, not the destructor.
  EXPECT_NE(dir.Read("sysparams.txt").find("screenMode\t1\r\n"), std::string::npos);
  ASSERT_TRUE(settings.SetLastSavePageNumber(4));
  EXPECT_NE(dir.Read("sysparams.txt").find("lastSavePageNumber\t4\r\n"), std::string::npos);
}

TEST(SettingsFile, FailedSaveKeepsTheOldFileAndReportsFailure) {
  TempDirectory dir;
  dir.Write("sysparams.txt", std::string("volumeBGM\t20\r\n"));
  quillmoFDParameters settings(dir.Dir());
  settings.SetVolumeBGM(70);
  {
    FileSizeLimit diskFull(64);  // the settings need several hundred bytes
    // The changed settings do not fit under the limit, so writing breaks off partway. A setter
    // that saves at once has to pass that failure on.
    EXPECT_FALSE(settings.Save());
    EXPECT_FALSE(settings.SetScreenMode(true));
  }
  EXPECT_EQ(dir.Read("sysparams.txt"), "volumeBGM\t20\r\n");
  // No partly written file may stay beside the old one.
  EXPECT_EQ(dir.Names(), std::vector<std::string>{"sysparams.txt"});
  // The failed attempts lose nothing in memory: once there is room, the volume of 70 reaches the
  // file.
  EXPECT_TRUE(settings.Save());
  EXPECT_NE(dir.Read("sysparams.txt").find("volumeBGM\t70\r\n"), std::string::npos);
}

TEST(SettingsFile, MissingSaveDirectoryFailsQuietly) {
  TempDirectory dir;
  // The directory does not exist, so there is nothing to read and nowhere to write. The defaults
  // must still be in place, and the destructor meets the same failure when the test ends.
  quillmoFDParameters settings(dir.Dir() + "absent/");
  EXPECT_FALSE(settings.Save());
  EXPECT_EQ(settings.GetVolumeBGM(), 100);
}

TEST(SettingsLog, ConstructionAndDestructionLines) {
  TempDirectory dir;
  std::vector<std::string> lines;
  debug_output::SetSink([&](const std::string& line) { lines.push_back(line); });
  { quillmoFDParameters settings(dir.Dir()); }
  // Removed before the first assertion: the sink holds a reference to the local vector, and a
  // failing ASSERT leaves the function at once.
  debug_output::SetSink(nullptr);
  // Twelve lines for the voice codes, at 0 to 11, then one from the destructor at 12.
  ASSERT_EQ(lines.size(), 13u);
  EXPECT_EQ(lines[0], ":: yu\n");
  EXPECT_EQ(lines[11], ":: ot\n");
  EXPECT_EQ(lines[12], "quillmoFDParameters::~quillmoFDParameters() is called.\n");
}
