// A stand-in for the desktop portal's wallpaper service, for the end-to-end
// runs on a private session bus: it owns org.freedesktop.portal.Desktop,
// answers SetWallpaperFile with a request object and that object's Response
// signal, and writes one line per call to its log (what the file descriptor
// held, and the options). It ends when the bus goes away.
//
//   stand_in_portal LOG [RESPONSE [DELAY_MS [ROGUE]]]
//     RESPONSE: 0 set (default), 1 declined, 2 failed
//     DELAY_MS: how long the dialog stays open before the answer
//     ROGUE:    a Response with this code sent first, on the same request
//               path, by another connection that does not own the portal
#include <systemd/sd-bus.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

const char* logPath = nullptr;
uint32_t response = 0;
unsigned delayMs = 0;
int rogueResponse = -1;
sd_bus* rogue = nullptr;

int SetWallpaperFile(sd_bus_message* call, void*, sd_bus_error*) {
  const char* parent = nullptr;
  int fd = -1;
  int r = sd_bus_message_read(call, "sh", &parent, &fd);
  if (r < 0) return r;
  std::string token = "t", setOn, preview;
  r = sd_bus_message_enter_container(call, 'a', "{sv}");
  if (r < 0) return r;
  while ((r = sd_bus_message_enter_container(call, 'e', "sv")) > 0) {
    const char* key = nullptr;
    sd_bus_message_read(call, "s", &key);
    const std::string k = key ? key : "";
    if (k == "handle_token" || k == "set-on") {
      const char* value = nullptr;
      sd_bus_message_read(call, "v", "s", &value);
      (k == "set-on" ? setOn : token) = value ? value : "";
    } else if (k == "show-preview") {
      int b = 0;
      sd_bus_message_read(call, "v", "b", &b);
      preview = b ? "true" : "false";
    } else {
      sd_bus_message_skip(call, "v");
    }
    sd_bus_message_exit_container(call);
  }
  sd_bus_message_exit_container(call);

  struct stat st {};
  char magic[3] = {0, 0, 0};
  const bool readable = fstat(fd, &st) == 0 && pread(fd, magic, 2, 0) == 2;
  if (FILE* log = std::fopen(logPath, "a")) {
    std::fprintf(log, "SetWallpaperFile parent='%s' bytes=%lld magic=%s set-on=%s show-preview=%s\n", parent,
                 readable ? static_cast<long long>(st.st_size) : -1LL, readable ? magic : "-", setOn.c_str(),
                 preview.c_str());
    std::fclose(log);
  }

  std::string sender = sd_bus_message_get_sender(call) ? sd_bus_message_get_sender(call) : "";
  if (!sender.empty() && sender[0] == ':') sender.erase(0, 1);
  for (char& c : sender)
    if (c == '.') c = '_';
  const std::string handle = "/org/freedesktop/portal/desktop/request/" + sender + "/" + token;
  r = sd_bus_reply_method_return(call, "o", handle.c_str());
  if (r < 0) return r;
  sd_bus_flush(sd_bus_message_get_bus(call));
  if (rogue != nullptr) {
    sd_bus_emit_signal(rogue, handle.c_str(), "org.freedesktop.portal.Request", "Response", "ua{sv}",
                       uint32_t(rogueResponse), 0);
    sd_bus_flush(rogue);
  }
  if (delayMs > 0) usleep(useconds_t(delayMs) * 1000);
  return sd_bus_emit_signal(sd_bus_message_get_bus(call), handle.c_str(), "org.freedesktop.portal.Request",
                            "Response", "ua{sv}", response, 0);
}

const sd_bus_vtable kWallpaper[] = {
    SD_BUS_VTABLE_START(0),
    SD_BUS_METHOD("SetWallpaperFile", "sha{sv}", "o", SetWallpaperFile, SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_VTABLE_END,
};

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: stand_in_portal LOG [RESPONSE]\n");
    return 2;
  }
  logPath = argv[1];
  if (argc > 2) response = static_cast<uint32_t>(std::strtoul(argv[2], nullptr, 10));
  if (argc > 3) delayMs = static_cast<unsigned>(std::strtoul(argv[3], nullptr, 10));
  if (argc > 4) rogueResponse = static_cast<int>(std::strtol(argv[4], nullptr, 10));
  if (rogueResponse >= 0 && sd_bus_open_user(&rogue) < 0) return 1;
  sd_bus* bus = nullptr;
  sd_bus_slot* slot = nullptr;
  if (sd_bus_open_user(&bus) < 0) return 1;
  if (sd_bus_add_object_vtable(bus, &slot, "/org/freedesktop/portal/desktop", "org.freedesktop.portal.Wallpaper",
                               kWallpaper, nullptr) < 0)
    return 1;
  if (sd_bus_request_name(bus, "org.freedesktop.portal.Desktop", 0) < 0) return 1;
  for (;;) {
    const int r = sd_bus_process(bus, nullptr);
    if (r < 0) break;
    if (r > 0) continue;
    if (sd_bus_wait(bus, UINT64_MAX) < 0) break;
  }
  sd_bus_slot_unref(slot);
  sd_bus_flush_close_unref(bus);
  sd_bus_flush_close_unref(rogue);
  return 0;
}
