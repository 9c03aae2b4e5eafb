/*
 * Answers both device queries from SDL, clearing the caller's list and filling it with pairs of a
 * device name and a driver name. The result is false when SDL has no running driver to ask.
 */
#include "platform/sdl/SdlSystemInfo.h"

#include <SDL.h>

namespace platform {

bool SdlSystemInfo::VideoDevices(std::vector<DeviceInfo>& out) {
  out.clear();
  const char* current = SDL_GetCurrentVideoDriver();
  const int displays = SDL_GetNumVideoDisplays();
  // Unlike the audio query, this one does not start its subsystem: without a current driver it
  // fails.
  if (current == nullptr || displays < 0) return false;
  for (int i = 0; i < displays; ++i) {
    const char* name = SDL_GetDisplayName(i);
    out.push_back({DesktopNameToSjis(name != nullptr ? name : "display"), DesktopNameToSjis(current)});
  }
  // The drivers this build could use besides the one in use.
  for (int i = 0; i < SDL_GetNumVideoDrivers(); ++i) {
    const char* driver = SDL_GetVideoDriver(i);
    if (driver != nullptr && SDL_strcmp(driver, current) != 0) out.push_back({"(not in use)", DesktopNameToSjis(driver)});
  }
  return true;
}

bool SdlSystemInfo::AudioDevices(std::vector<DeviceInfo>& out) {
  out.clear();
  // Sound is started here if it is not yet running, and left running afterwards.
  const bool opened = SDL_WasInit(SDL_INIT_AUDIO) != 0 || SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
  if (!opened) return false;
  const char* driver = SDL_GetCurrentAudioDriver();
  const int count = SDL_GetNumAudioDevices(0);
  for (int i = 0; i < count; ++i) {
    const char* name = SDL_GetAudioDeviceName(i, 0);
    out.push_back({DesktopNameToSjis(name != nullptr ? name : "device"), DesktopNameToSjis(driver != nullptr ? driver : "")});
  }
  // SDL may report -1 when it cannot list the devices, so one general entry stands in.
  if (count <= 0) out.push_back({"default output", DesktopNameToSjis(driver != nullptr ? driver : "")});
  return true;
}

}  // namespace platform
