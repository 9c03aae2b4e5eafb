// Arbitrary messages as the desktop portal's, read by the readers the
// wallpaper uses: a Response signal, the reply (or error) to the portal call,
// the bus's answer naming the portal's owner. The bytes choose the kind, the
// sender and a body of any shape (numbers, texts, object paths, arrays of
// dictionaries, variants). A message of another shape or sender must say
// nothing, and one of the right shape exactly what it holds.
#include <sys/socket.h>
#include <systemd/sd-bus.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "fuzz/FuzzInput.h"
#include "platform/sdl/PortalMessages.h"

namespace {

constexpr const char* kPortal = ":1.7";
constexpr const char* kSenders[] = {kPortal, ":1.8", nullptr};
constexpr const char* kErrorNames[] = {"org.freedesktop.DBus.Error.Failed", "org.freedesktop.portal.Error.NotAllowed",
                                       "org.freedesktop.DBus.Error.ServiceUnknown"};
// A body is at most this many values, a text at most this long.
constexpr int kMaxValues = 8;
constexpr size_t kMaxText = 64;

// A connection that is never read: messages are made on it, not sent.
sd_bus* Bus() {
  static sd_bus* bus = [] {
    int fds[2];
    sd_bus* b = nullptr;
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds) != 0 || sd_bus_new(&b) < 0 ||
        sd_bus_set_fd(b, fds[0], fds[0]) < 0 || sd_bus_start(b) < 0)
      std::abort();
    return b;
  }();
  return bus;
}

// Appends one value the bytes choose; false when sd-bus refuses it (a text
// that is not UTF-8, a path that is not one).
bool AppendValue(sd_bus_message* m, fuzz_input::FuzzInput& in) {
  switch (in.Byte() % 6) {
    case 0: return sd_bus_message_append(m, "u", in.Word()) >= 0;
    case 1: return sd_bus_message_append(m, "s", in.Text(kMaxText).c_str()) >= 0;
    case 2: return sd_bus_message_append(m, "o", in.Text(kMaxText).c_str()) >= 0;
    case 3: return sd_bus_message_append(m, "i", static_cast<int32_t>(in.Word())) >= 0;
    case 4: {
      const int n = in.Byte() % 4;
      if (sd_bus_message_open_container(m, 'a', "{sv}") < 0) return false;
      for (int i = 0; i < n; ++i) {
        const std::string key = in.Text(kMaxText);
        if (sd_bus_message_append(m, "{sv}", key.c_str(), "u", in.Word()) < 0) return false;
      }
      return sd_bus_message_close_container(m) >= 0;
    }
    default: return sd_bus_message_append(m, "v", "s", in.Text(kMaxText).c_str()) >= 0;
  }
}

struct Message {
  ~Message() {
    sd_bus_message_unref(m);
    sd_bus_message_unref(call);
  }
  sd_bus_message* m = nullptr;
  sd_bus_message* call = nullptr;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz_input::FuzzInput in(data, size);
  const int kind = in.Byte() % 3;  // 0 the Response signal, 1 a reply, 2 an error
  const char* sender = kSenders[in.Byte() % 3];
  Message message;
  sd_bus* bus = Bus();
  if (kind == 0) {
    if (sd_bus_message_new_signal(bus, &message.m, "/org/freedesktop/portal/desktop/request/1_7/t",
                                  "org.freedesktop.portal.Request", "Response") < 0)
      return 0;
  } else {
    if (sd_bus_message_new_method_call(bus, &message.call, "org.freedesktop.portal.Desktop",
                                       "/org/freedesktop/portal/desktop", "org.freedesktop.portal.Wallpaper",
                                       "SetWallpaperFile") < 0 ||
        sd_bus_message_seal(message.call, 1, 0) < 0)
      return 0;
    if (kind == 1) {
      if (sd_bus_message_new_method_return(message.call, &message.m) < 0) return 0;
    } else {
      const std::string text = in.Text(kMaxText);
      sd_bus_error error = SD_BUS_ERROR_NULL;
      sd_bus_error_set(&error, kErrorNames[in.Byte() % 3], text.empty() ? nullptr : text.c_str());
      const int r = sd_bus_message_new_method_error(message.call, &message.m, &error);
      sd_bus_error_free(&error);
      if (r < 0) return 0;
    }
  }
  for (int i = 0; i < kMaxValues && in.More(); ++i)
    if (!AppendValue(message.m, in)) return 0;
  if (sender != nullptr && sd_bus_message_set_sender(message.m, sender) < 0) return 0;
  if (sd_bus_message_seal(message.m, 2, 0) < 0) return 0;
  const char* signature = sd_bus_message_get_signature(message.m, 1);
  const char first = signature != nullptr ? signature[0] : '\0';

  platform::PortalAnswer answer;
  answer.portal = kPortal;
  if (sd_bus_message_rewind(message.m, 1) < 0) std::abort();
  platform::ReadPortalResponse(message.m, &answer, nullptr);
  const bool fromPortal = sender != nullptr && std::strcmp(sender, kPortal) == 0;
  if (answer.received != (fromPortal && first == 'u')) std::abort();
  if (answer.received) {
    uint32_t expected = 0;
    if (sd_bus_message_rewind(message.m, 1) < 0 || sd_bus_message_read(message.m, "u", &expected) < 0 ||
        answer.response != expected)
      std::abort();
  }

  platform::PortalCallReply reply;
  if (sd_bus_message_rewind(message.m, 1) < 0) std::abort();
  platform::ReadPortalCallReply(message.m, &reply, nullptr);
  if (!reply.received || reply.failed != (kind == 2)) std::abort();
  if (reply.failed && reply.error.empty()) std::abort();
  if (!reply.failed && (!reply.handle.empty()) != (first == 'o')) std::abort();
  if (!reply.handle.empty() && reply.handle[0] != '/') std::abort();

  std::string owner;
  if (sd_bus_message_rewind(message.m, 1) < 0) std::abort();
  const bool named = platform::ReadNameOwner(message.m, owner);
  if (named && (first != 's' || owner.empty())) std::abort();
  return 0;
}
