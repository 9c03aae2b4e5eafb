/*
 * Turns three kinds of bus message into plain values for the code that pumps the bus. The two
 * callbacks write through their data pointer and return 0 whatever they find, so an unusable
 * message shows only in fields left at their defaults.
 */
#include "platform/sdl/PortalMessages.h"

namespace platform {

int ReadPortalResponse(sd_bus_message* message, void* data, sd_bus_error*) {
  auto* answer = static_cast<PortalAnswer*>(data);
  const char* sender = sd_bus_message_get_sender(message);
  if (sender == nullptr || answer->portal.empty() || answer->portal != sender) return 0;
  // Stays local until the read succeeds: a message without a leading number leaves received false,
  // and the wait goes on.
  uint32_t response = 2;
  if (sd_bus_message_read(message, "u", &response) >= 0) {
    answer->received = true;
    answer->response = response;
  }
  return 0;
}

int ReadPortalCallReply(sd_bus_message* message, void* data, sd_bus_error*) {
  auto* reply = static_cast<PortalCallReply*>(data);
  // Set for errors too, since it ends the wait for the reply; failed tells the two cases apart.
  reply->received = true;
  if (const sd_bus_error* e = sd_bus_message_get_error(message)) {
    reply->failed = true;
    // An empty message says nothing: the error's name does.
    reply->error = e->message && *e->message ? e->message : (e->name && *e->name ? e->name : "error");
    return 0;
  }
  const char* handle = nullptr;
  if (sd_bus_message_read(message, "o", &handle) >= 0 && handle) reply->handle = handle;
  return 0;
}

bool ReadNameOwner(sd_bus_message* reply, std::string& owner) {
  const char* name = nullptr;
  // The name points into the message, so it is copied to owner before the caller drops the reply.
  if (reply == nullptr || sd_bus_message_read(reply, "s", &name) < 0 || name == nullptr || *name == '\0') return false;
  owner = name;
  return true;
}

}  // namespace platform
