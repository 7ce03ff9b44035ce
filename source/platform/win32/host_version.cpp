#include "platform/host_version.h"

#include <windows.h>

uint32_t HostVersion() {
  // Deprecated for choosing features; here it is only the word the driver expects.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
  return static_cast<uint32_t>(GetVersion());
#pragma GCC diagnostic pop
}
