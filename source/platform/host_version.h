// The host's version word, as the camera's driver is told it with every
// block request: the platform's own GetVersion value where there is one. Its
// top bit marks the old consumer Windows family.
#pragma once

#include <cstdint>

uint32_t HostVersion();
