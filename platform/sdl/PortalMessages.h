// What the desktop portal's messages say, read from messages of any shape
// (they come from another program): a message of another shape, or from
// another sender, says nothing. Used by PortalDesktopWallpaper; the readers
// are sd-bus callbacks and run on the thread that processes the bus.
#pragma once
#include <systemd/sd-bus.h>

#include <cstdint>
#include <string>

namespace platform {

// The Response signal of a portal request. Only the connection that owns the
// portal's name may answer; 0 set, 1 declined, anything else failed.
struct PortalAnswer {
  std::string portal;  // that connection's unique name
  bool received = false;
  uint32_t response = 2;
};
// data: a PortalAnswer.
int ReadPortalResponse(sd_bus_message* message, void* data, sd_bus_error*);

// The reply to the portal call: an error, or the request object's path.
struct PortalCallReply {
  bool received = false;
  bool failed = false;
  std::string error;
  std::string handle;  // empty when the reply names none
};
// data: a PortalCallReply.
int ReadPortalCallReply(sd_bus_message* message, void* data, sd_bus_error*);

// The unique name in the bus's reply to GetNameOwner; false when it names none.
bool ReadNameOwner(sd_bus_message* reply, std::string& owner);

}  // namespace platform
