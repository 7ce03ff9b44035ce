// The handles this process holds, found by asking for each value of the
// handle table: Wine 8's GetProcessHandleCount is a stub answering 0, so a
// count that still means something there is made this way. Handle values
// are multiples of four; the range covers every handle a test or bench opens.
#pragma once

#include <windows.h>

#include <cstdint>

inline int HandlesFound() {
  int found = 0;
  DWORD flags;
  for (uintptr_t value = 4; value < 0x40000; value += 4) {
    found += GetHandleInformation(reinterpret_cast<HANDLE>(value), &flags) != 0;
  }
  return found;
}
