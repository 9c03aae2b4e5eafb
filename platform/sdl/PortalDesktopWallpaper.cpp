#include "platform/sdl/PortalDesktopWallpaper.h"

#include <systemd/sd-bus.h>
#include <unistd.h>

#include <atomic>
#include <ctime>
#include <string>

#include "platform/DebugOutput.h"

namespace platform {

namespace {

constexpr const char* kPortalName = "org.freedesktop.portal.Desktop";
constexpr const char* kPortalPath = "/org/freedesktop/portal/desktop";
constexpr const char* kWallpaperInterface = "org.freedesktop.portal.Wallpaper";
constexpr const char* kRequestInterface = "org.freedesktop.portal.Request";
constexpr uint64_t kCallTimeoutUs = 10ull * 1000 * 1000;

uint64_t NowUs() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return uint64_t(t.tv_sec) * 1000000u + uint64_t(t.tv_nsec) / 1000u;
}

struct Answer {
  bool received = false;
  uint32_t response = 2;
};

int OnResponse(sd_bus_message* message, void* data, sd_bus_error*) {
  auto* answer = static_cast<Answer*>(data);
  uint32_t response = 2;
  if (sd_bus_message_read(message, "u", &response) >= 0) {
    answer->received = true;
    answer->response = response;
  }
  return 0;
}

// The request object's path the portal will use for this token: the
// caller's unique name without its ':' and with '.' as '_'.
std::string RequestPath(const char* uniqueName, const std::string& token) {
  std::string sender = uniqueName ? uniqueName : "";
  if (!sender.empty() && sender[0] == ':') sender.erase(0, 1);
  for (char& c : sender)
    if (c == '.') c = '_';
  return std::string(kPortalPath) + "/request/" + sender + "/" + token;
}

struct Bus {
  ~Bus() {
    sd_bus_slot_unref(slot);
    sd_bus_slot_unref(slot2);
    sd_bus_message_unref(call);
    sd_bus_message_unref(reply);
    sd_bus_error_free(&error);
    sd_bus_flush_close_unref(bus);
  }
  sd_bus* bus = nullptr;
  sd_bus_slot* slot = nullptr;
  sd_bus_slot* slot2 = nullptr;
  sd_bus_message* call = nullptr;
  sd_bus_message* reply = nullptr;
  sd_bus_error error = SD_BUS_ERROR_NULL;
};

WallpaperResult SavedOnly(WallpaperResult result, const std::string& why) {
  DebugPrintf("SetWallpaper() : %s\n", why.c_str());
  result.outcome = WallpaperResult::kSavedOnly;
  result.error = why;
  return result;
}

}  // namespace

WallpaperResult PortalDesktopWallpaper::Install(const std::vector<uint8_t>& bitmap, const std::string& fileName) {
  WallpaperResult result;
  int fd = -1;
  if (!SaveWallpaperFile(UserPicturesFolder(), fileName, bitmap, result, &fd)) {
    DebugPrintf("SetWallpaper() : failed to save bitmap file : %s\n", result.error.c_str());
    return result;
  }
  struct Descriptor {
    ~Descriptor() {
      if (fd >= 0) close(fd);
    }
    int fd;
  } descriptor{fd};

  Bus b;
  if (sd_bus_open_user(&b.bus) < 0) return SavedOnly(result, "no session bus");
  const char* unique = nullptr;
  if (sd_bus_get_unique_name(b.bus, &unique) < 0) return SavedOnly(result, "no name on the session bus");
  static std::atomic<unsigned> serial{0};
  const std::string token = "quillmo" + std::to_string(getpid()) + "_" + std::to_string(++serial);
  std::string path = RequestPath(unique, token);
  Answer answer;
  // Listen before asking, so an answer that comes at once is not missed.
  if (sd_bus_match_signal(b.bus, &b.slot, nullptr, path.c_str(), kRequestInterface, "Response", OnResponse,
                          &answer) < 0)
    return SavedOnly(result, "cannot listen on the session bus");

  int r = sd_bus_message_new_method_call(b.bus, &b.call, kPortalName, kPortalPath, kWallpaperInterface,
                                         "SetWallpaperFile");
  if (r >= 0) r = sd_bus_message_append(b.call, "sh", "", descriptor.fd);
  if (r >= 0)
    r = sd_bus_message_append(b.call, "a{sv}", 3, "handle_token", "s", token.c_str(), "show-preview", "b", 1,
                              "set-on", "s", "background");
  if (r < 0) return SavedOnly(result, "cannot build the portal call");
  if (sd_bus_call(b.bus, b.call, kCallTimeoutUs, &b.error, &b.reply) < 0)
    return SavedOnly(result, std::string("no wallpaper portal: ") + (b.error.message ? b.error.message : "no answer"));
  const char* handle = nullptr;
  if (sd_bus_message_read(b.reply, "o", &handle) >= 0 && handle && path != handle) {
    // An older portal picks its own path.
    path = handle;
    if (sd_bus_match_signal(b.bus, &b.slot2, nullptr, path.c_str(), kRequestInterface, "Response", OnResponse,
                            &answer) < 0)
      return SavedOnly(result, "cannot listen on the session bus");
  }

  const uint64_t deadline = NowUs() + uint64_t(kAnswerTimeoutMs) * 1000u;
  while (!answer.received) {
    r = sd_bus_process(b.bus, nullptr);
    if (r < 0) return SavedOnly(result, "the session bus went away");
    if (r > 0) continue;
    const uint64_t now = NowUs();
    if (now >= deadline) return SavedOnly(result, "the portal did not answer");
    if (sd_bus_wait(b.bus, deadline - now) < 0) return SavedOnly(result, "the session bus went away");
  }
  switch (answer.response) {
    case 0:
      result.outcome = WallpaperResult::kSet;
      return result;
    case 1:
      result.outcome = WallpaperResult::kDeclined;
      return result;
    default:
      return SavedOnly(result, "the desktop could not set the wallpaper");
  }
}

}  // namespace platform
