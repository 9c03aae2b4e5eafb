/*
 * Saves the bitmap, passes its open descriptor to the desktop portal over a bus connection opened
 * for this one call, and turns the answer into a WallpaperResult. Install runs in a fixed order:
 * find the portal's owner, subscribe to the request's Response, send the call asynchronously, then
 * pump the bus. The sd-bus callbacks run inside that pumping and fill two structs on Install's
 * stack, which the loop reads to move from waiting for the reply to waiting for the user. Once the
 * file is saved, failures leave through SavedOnly.
 */
#include "platform/sdl/PortalDesktopWallpaper.h"

#include <systemd/sd-bus.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <ctime>
#include <string>

#include "platform/DebugOutput.h"
#include "platform/OutsideEnd.h"
#include "platform/sdl/PortalMessages.h"

namespace platform {

namespace {

constexpr const char* kPortalName = "org.freedesktop.portal.Desktop";
constexpr const char* kPortalPath = "/org/freedesktop/portal/desktop";
constexpr const char* kWallpaperInterface = "org.freedesktop.portal.Wallpaper";
constexpr const char* kRequestInterface = "org.freedesktop.portal.Request";
constexpr uint64_t kCallTimeoutUs = 10ull * 1000 * 1000;

// Monotonic time, so a change of the wall clock can neither cut a wait short nor stretch it.
uint64_t NowUs() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return uint64_t(t.tv_sec) * 1000000u + uint64_t(t.tv_nsec) / 1000u;
}

// The request object's path the portal will use for this token: the
// caller's unique name without its ':' and with '.' as '_'.
std::string RequestPath(const char* uniqueName, const std::string& token) {
  // A unique name ":1.42" with token "quillmo7_1" gives
  // "/org/freedesktop/portal/desktop/request/1_42/quillmo7_1".
  std::string sender = uniqueName ? uniqueName : "";
  if (!sender.empty() && sender[0] == ':') sender.erase(0, 1);
  for (char& c : sender)
    if (c == '.') c = '_';
  return std::string(kPortalPath) + "/request/" + sender + "/" + token;
}

// Owns the sd-bus objects of one Install, so each early return releases whatever exists by then;
// the unref calls accept null. The slots go first: their callbacks point at Install's answer and
// reply, which are declared after this object and so are already destroyed when this destructor
// runs.
struct Bus {
  ~Bus() {
    sd_bus_slot_unref(slot);
    sd_bus_slot_unref(slot2);
    sd_bus_slot_unref(callSlot);
    sd_bus_message_unref(call);
    sd_bus_message_unref(reply);
    sd_bus_error_free(&error);
    sd_bus_flush_close_unref(bus);
  }
  sd_bus* bus = nullptr;
  sd_bus_slot* slot = nullptr;
  sd_bus_slot* slot2 = nullptr;
  sd_bus_slot* callSlot = nullptr;
  sd_bus_message* call = nullptr;
  sd_bus_message* reply = nullptr;
  sd_bus_error error = SD_BUS_ERROR_NULL;
};

// Takes the result by value and replaces only outcome and error, so whatever else saving the file
// filled in still reaches the caller.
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
  // Closes the file on every return path. The message holds its own duplicate of the descriptor,
  // so this close does not disturb the call.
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
  // Who owns the portal's name now: only that connection's answer counts.
  PortalAnswer answer;
  {
    if (sd_bus_call_method(b.bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                           "GetNameOwner", &b.error, &b.reply, "s", kPortalName) < 0 ||
        !ReadNameOwner(b.reply, answer.portal))
      return SavedOnly(result, std::string("no wallpaper portal: ") + (b.error.message ? b.error.message : "no owner"));
    // The unref returns null and the error is reset, so the destructor finds nothing to release a
    // second time.
    b.reply = sd_bus_message_unref(b.reply);
    sd_bus_error_free(&b.error);
  }
  static std::atomic<unsigned> serial{0};
  // Process id and counter give each call its own request path, such as "quillmo123_1" and then
  // "quillmo123_2" in process 123.
  const std::string token = "quillmo" + std::to_string(getpid()) + "_" + std::to_string(++serial);
  std::string path = RequestPath(unique, token);
  // Listen before asking, so an answer that comes at once is not missed.
  if (sd_bus_match_signal(b.bus, &b.slot, answer.portal.c_str(), path.c_str(), kRequestInterface, "Response",
                          ReadPortalResponse, &answer) < 0)
    return SavedOnly(result, "cannot listen on the session bus");

  const std::string parent = parentWindow ? parentWindow() : std::string();
  int r = sd_bus_message_new_method_call(b.bus, &b.call, kPortalName, kPortalPath, kWallpaperInterface,
                                         "SetWallpaperFile");
  if (r >= 0) r = sd_bus_message_append(b.call, "sh", parent.c_str(), descriptor.fd);
  // The 3 counts the dictionary entries, each a key, a type and a value; adding an option means
  // raising it too.
  if (r >= 0)
    r = sd_bus_message_append(b.call, "a{sv}", 3, "handle_token", "s", token.c_str(), "show-preview", "b", 1,
                              "set-on", "s", "background");
  if (r < 0) return SavedOnly(result, "cannot build the portal call");
  PortalCallReply reply;
  if (sd_bus_call_async(b.bus, &b.callSlot, b.call, ReadPortalCallReply, &reply, kCallTimeoutUs) < 0)
    return SavedOnly(result, "cannot call the portal");

  // One loop for the call and the answer, in short slices: the window is
  // kept answering between them.
  const uint64_t callDeadline = NowUs() + kCallTimeoutUs + 1000000u;
  uint64_t deadline = callDeadline;
  bool listening = false;
  while (!answer.received) {
    // Handles at most one step and may run either callback. A positive result means there may be
    // more queued, so the loop comes back here before it waits.
    r = sd_bus_process(b.bus, nullptr);
    if (r < 0) return SavedOnly(result, "the session bus went away");
    // Runs once, when the call's reply is in: from here the deadline is the user's time to answer,
    // counted afresh.
    if (reply.received && !listening) {
      if (reply.failed) return SavedOnly(result, "no wallpaper portal: " + reply.error);
      listening = true;
      deadline = NowUs() + uint64_t(kAnswerTimeoutMs) * 1000u;
      if (!reply.handle.empty() && reply.handle != path) {
        // An older portal picks its own path.
        path = reply.handle;
        // Uses the second slot, so the first subscription stays in place; both fill the same
        // answer.
        if (sd_bus_match_signal(b.bus, &b.slot2, answer.portal.c_str(), path.c_str(), kRequestInterface,
                                "Response", ReadPortalResponse, &answer) < 0)
          return SavedOnly(result, "cannot listen on the session bus");
      }
      continue;
    }
    if (r > 0) continue;
    if (whileWaiting) whileWaiting();
    // A termination signal ends the player in every state, this wait too.
    if (TerminationRequested()) return SavedOnly(result, "the player is ending");
    const uint64_t now = NowUs();
    // Checked before the subtraction below, which is unsigned and would wrap to a huge wait once
    // the deadline has passed.
    if (now >= deadline)
      return SavedOnly(result, listening ? "the portal did not answer" : "no wallpaper portal: no answer");
    const uint64_t slice = uint64_t(kPumpIntervalMs) * 1000u;
    if (sd_bus_wait(b.bus, std::min(deadline - now, slice)) < 0) return SavedOnly(result, "the session bus went away");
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
