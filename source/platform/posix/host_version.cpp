#include "platform/host_version.h"

// No such call here: a version of the NT family, top bit clear, stands in.
uint32_t HostVersion() { return 0x00000006; }
