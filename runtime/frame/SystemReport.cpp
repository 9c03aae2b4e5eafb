/*
 * Writes a plain-text report on the system, memory, processor, devices and drawing speed.
 * WriteSystemReport settles the path first and then runs the sections in turn, each sending its
 * lines through ReportPrintf, which reads that path from shared state. The drawing section times
 * real work with a single shared stopwatch, so it needs an initialised presenter to give figures.
 */
#include "runtime/frame/SystemReport.h"

#include <sys/stat.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <time.h>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#endif

#include "platform/DebugOutput.h"
#include "platform/Platform.h"
#include "runtime/display/CDirectDraw.h"
#include "runtime/display/DirtyRectList.h"
#include "runtime/display/LayerList.h"
#include "runtime/image/CImage.h"
#include "runtime/display/ScreenPages.h"

namespace {
// While this is empty, ReportPrintf drops its text.
std::string reportPath;
// True until the first piece is written, which removes any old file at the path.
bool firstWrite = true;
// There is one start time, so measurements cannot be nested: a second start overwrites the first.
uint64_t stopwatchStart = 0;

// Seconds and nanoseconds are joined into microseconds: 3 s and 250000000 ns give 3250000.
uint64_t NowMicroseconds() {
  struct timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<uint64_t>(t.tv_sec) * 1000000u + static_cast<uint64_t>(t.tv_nsec) / 1000u;
}

// The member pointer picks which device list to ask for, so one routine serves video and sound. An
// empty list that was read successfully prints only the title and the blank line.
void ReportDevices(const char* title, bool (platform::SystemInfo::*list)(std::vector<platform::DeviceInfo>&),
                   const char* failure) {
  ReportPrintf("%s", title);
  platform::Platform* p = platform::Current();
  std::vector<platform::DeviceInfo> devices;
  // The tests run left to right, so the list is asked for only when the platform and its system
  // information exist.
  if (p == nullptr || !p->systemInfo || !((*p->systemInfo).*list)(devices)) {
    ReportPrintf("%s", failure);
  } else {
    for (const platform::DeviceInfo& d : devices) {
      ReportPrintf("　　%s, %s\n", d.description.c_str(), d.driver.c_str());
      DebugPrintf("　　%s, %s\n", d.description.c_str(), d.driver.c_str());
    }
  }
  ReportPrintf("\n");
}

void ReportOperatingSystem() {
  ReportPrintf("● OS Version\n");
  struct utsname u;
  if (uname(&u) != 0) {
    ReportPrintf("TestOSVersion() : can't get windows version.\n");
    return;
  }
  int major = 0, minor = 0, build = 0;
  // Reads the leading numbers and ignores the rest: "6.8.0-45-generic" gives 6, 8 and 0. A part
  // that cannot be read keeps its 0.
  std::sscanf(u.release, "%d.%d.%d", &major, &minor, &build);
  // The family in the last place: this program runs on POSIX systems.
  ReportPrintf("　OS Version is %d.%d (build%d) [%s %s] platform:%s\n\n", major, minor, build, u.sysname, u.version,
               u.machine);
}

void ReportMemory() {
  ReportPrintf("● メモリ容量\n");
  platform::Platform* p = platform::Current();
  platform::MemoryStatus m;
  if (p != nullptr && p->systemInfo && p->systemInfo->Memory(m)) {
    // Free memory is what can be had without swapping, reclaimable cache included.
    const int load = m.total != 0 ? static_cast<int>(100 - m.available * 100 / m.total) : 0;
    // The load is the share not available: with 16 GiB in total and 4 GiB available it is 100 - 25
    // = 75. A total of 0 gives 0 instead of a division by zero.
    ReportPrintf("　現在のメモリ使用量 : %d パーセント\n", load);
    // Shifting right by 10 divides by 1024, so 8589934592 is printed as 8388608.
    ReportPrintf("　物理メモリ量 : %d キロバイト\n", static_cast<int>(m.total >> 10));
    ReportPrintf("　空きメモリ量 : %d キロバイト\n", static_cast<int>(m.available >> 10));
    ReportPrintf("　仮想メモリ量 : %d キロバイト\n", static_cast<int>((m.total + m.swapTotal) >> 10));
    ReportPrintf("　空き仮想メモリ量 : %d キロバイト\n", static_cast<int>((m.available + m.swapFree) >> 10));
    ReportPrintf("　ページファイル : %d キロバイト\n", static_cast<int>(m.swapTotal >> 10));
  }
  ReportPrintf("\n");
}

void ReportProcessor() {
  ReportPrintf("● プロセッサ\n");
#if defined(__x86_64__) || defined(__i386__)
  unsigned a = 0, b = 0, c = 0, d = 0;
  const unsigned highest = __get_cpuid_max(0, nullptr);
  // Leaf 1 is read below, so it must exist. This early return prints its own blank line.
  if (highest < 1) {
    ReportPrintf("　CPUIDがサポートされません.\n\n");
    return;
  }
  char vendor[13] = {};
  __cpuid(0, a, b, c, d);
  // Leaf 0 returns the vendor name in the order EBX, EDX, ECX; the thirteenth byte stays zero and
  // ends the string.
  std::memcpy(vendor, &b, 4);
  std::memcpy(vendor + 4, &d, 4);
  std::memcpy(vendor + 8, &c, 4);
  unsigned signature = 0, features = 0, misc = 0;
  __cpuid(1, signature, misc, c, features);
  char brand[49] = {};
  if ((std::strcmp(vendor, "GenuineIntel") == 0 || std::strcmp(vendor, "AuthenticAMD") == 0) &&
      static_cast<unsigned>(__get_cpuid_max(0x80000000u, nullptr)) >= 0x80000004u) {
    // Three leaves of 16 bytes fill 48 of the 49 bytes, leaving the final zero. On other vendors,
    // or without these leaves, the brand prints empty.
    for (unsigned leaf = 0; leaf < 3; ++leaf) {
      unsigned r[4];
      __cpuid(0x80000002u + leaf, r[0], r[1], r[2], r[3]);
      std::memcpy(brand + leaf * 16, r, 16);
    }
  }
  std::string v;
  // Copying stops at the first character outside 'A' to 'z', so a name with a space or a digit is
  // cut there.
  for (int i = 0; i < 12 && vendor[i] >= 'A' && vendor[i] <= 'z'; ++i) v += vendor[i];
  ReportPrintf("　ベンダID : [%s]\n", v.c_str());
  ReportPrintf("　ブランド : [%s]\n", brand);
  ReportPrintf("　シグネチャ : $%08X\n", signature);
  // The signature is split into 4-bit fields: $000306A9 gives stepping $09, model $0A and family
  // $06.
  ReportPrintf("　ステッピングID : $%02X\n", signature & 0xF);
  ReportPrintf("　モデル番号 : $%02X\n", (signature >> 4) & 0xF);
  ReportPrintf("　ファミリ・コード : $%02X\n", (signature >> 8) & 0xF);
  if (features & (1u << 15)) ReportPrintf("　CMOV命令が使用可能です.\n");
  if (features & (1u << 23)) ReportPrintf("　MMX命令が使用可能です.\n");
  if (features & (1u << 25)) ReportPrintf("　SSE命令が使用可能です.\n");
  if (features & (1u << 26)) ReportPrintf("　SSE2命令が使用可能です.\n");
  // Bits 16 to 23 of EBX hold a logical processor count; $00100800 gives 16, which is more than
  // one and selects the first text.
  if (features & (1u << 28))
    ReportPrintf(((misc >> 16) & 0xFF) > 1 ? "　ハイパー・スレッド・テクノロジをサポートしています.\n"
                                            : "　ハイパー・スレッド・テクノロジをサポートしていません.\n");
#else
  ReportPrintf("　CPUIDがサポートされません.\n");
#endif
  ReportPrintf("\n");
}

void ReportDrawing() {
  ReportPrintf("● 描画能力\n");
  if (directDraw == nullptr || !directDraw->IsInitialised()) {
    ReportPrintf("　DirectDrawが初期化されていません.\n\n");
    return;
  }
  ReportPrintf("　RGB色深度 : %d bits/pixel.\n", directDraw->ColourDepth());
  // May be null; the steps below then skip drawing into the page.
  CImage* front = screenPages != nullptr ? screenPages->PageImage(screenPages->FrontIndex()) : nullptr;
  StartStopwatch();
  // Composing and showing the whole frame: the figure is what a user's screen gets.
  for (int i = 0; i < 20; ++i) {
    if (front != nullptr) front->ClearToColor(0);
    directDraw->Present(true, true);
  }
  StopStopwatch("　フィルレート(800x600, 20times)");
  CImage test;
  // Loaded before the stopwatch starts, so the blending figure leaves out the file's loading time.
  if (!test.Load(ArchiveId::kStanding, "b_st_solene1_akire.png", true)) {
    ReportPrintf("　テスト画像ロード失敗(1).\n");
  } else {
    StartStopwatch();
    for (int i = 0; i < 200 && front != nullptr; ++i) {
      // Each pass moves one pixel right and down, from (0,0) to (199,199).
      const POINT at{i, i};
      front->AlphaBltAt(&test, &at);
    }
    StopStopwatch("　合成(メモリ上, 200 times)");
  }
  CImage loaded;
  StartStopwatch();
  // The result is kept and reported after the stopwatch stops, so writing the failure line is not
  // timed.
  const bool ok = loaded.Load(ArchiveId::kSystem, "topmenu.png", false);
  StopStopwatch("　画像ロード（メモリ上, 800x600pixel）");
  if (!ok) ReportPrintf("　　画像ロード失敗\n");
  if (front != nullptr) front->Clear();
  // The screen showed the benchmark's frames: the next pass shows the cleared one.
  if (layerList != nullptr)
    if (DirtyRectList* dirty = layerList->GetDirtyRectList()) dirty->MarkFull();
  ReportPrintf("\n");
}
}  // namespace

// Formats into a fixed buffer, where longer text is cut, and then appends it to the report.
void ReportPrintf(const char* format, ...) {
  char text[2048];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  if (reportPath.empty()) return;
  if (firstWrite) {
    std::remove(reportPath.c_str());
    firstWrite = false;
  }
  // Opened and closed for each piece, so the earlier sections are already in the file if a later
  // one ends the process. A file that cannot be opened loses the piece silently.
  FILE* f = std::fopen(reportPath.c_str(), "ab");
  if (f == nullptr) return;
  std::fputs(text, f);
  std::fclose(f);
}

// A monotonic clock in 64 bits: no counter frequency to cut down.
void StartStopwatch() { stopwatchStart = NowMicroseconds(); }

// Whole milliseconds, rounded down: 2999 microseconds print as 2. The start time is left as it
// was, so a second call measures from the same start.
void StopStopwatch(const char* label) {
  ReportPrintf("%s : %d msec\n", label, static_cast<int>((NowMicroseconds() - stopwatchStart) / 1000u));
}

// Sent as one piece, so the whole text has to fit ReportPrintf's buffer.
std::string SystemReportHeader() {
  return "Emberwick レポートファイル（システム Ver.1.37）\n"
         "\n"
         "　エラーなどの問題が発生した場合には、以下の方法で情報ファイル（DxDiag.txt）を\n"
         "　作成し、このファイルと一緒に support@zavell.example.org までお送りください。\n"
         " 情報ファイルの作成方法：\n"
         "　　「スタート」メニューから「ファイル名を指定して実行」を選びます。\n"
         "　　「dxdiag」と打ち込んでOKをクリックします。\n"
         "　　開いたウインドウから「情報をすべて保存」をクリックして、ファイルを\n"
         "　　保存してください。\n"
         "\n\n\n";
}

// The next piece written removes whatever file stands at the new path.
void ResetSystemReport(const std::string& path) {
  reportPath = path;
  firstWrite = true;
}

void WriteSystemReport(const std::string& header) {
  platform::Platform* p = platform::Current();
  // Beside the program, where it can be written; an install the user cannot
  // write to keeps it in the user's data folder.
  std::string folder = p != nullptr ? p->programDirectory : std::string("./");
  // The data folder is used only when it is set; otherwise the program folder stays, even if it
  // cannot be written to.
  if (p != nullptr && access(folder.c_str(), W_OK) != 0 && !p->dataDirectory.empty()) folder = p->dataDirectory;
  // No separator is added, so the folder must end with one, as "./" does.
  reportPath = folder + "report.txt";
  struct stat st;
  if (stat(reportPath.c_str(), &st) == 0) return;
  // Passed as an argument and not as the format, so a percent sign in the header is printed as it
  // stands.
  ReportPrintf("%s", header.c_str());
  ReportOperatingSystem();
  ReportMemory();
  ReportProcessor();
  ReportDevices("● DirectDraw Devices\n", &platform::SystemInfo::VideoDevices, "　DirectDrawEnumerateEx() failed.\n");
  ReportDevices("● DirectSound Devices\n", &platform::SystemInfo::AudioDevices, "DirectSoundEnumerate() failed.\n");
  ReportDrawing();
  ReportPrintf("テスト終了\n");
}
