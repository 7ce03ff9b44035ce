// The C boundary: a scanning program calls the backend from C, where an
// exception would tear the program down. Every entry point's body runs in one
// of these, which turns what escapes into a status the program understands.
#pragma once

#include <sane/sane.h>

#include <new>
#include <utility>

#include "sane/scan_log.h"

// A body that answers a status: running out of memory is SANE_STATUS_NO_MEM,
// anything else SANE_STATUS_IO_ERROR.
template <typename Body>
SANE_Status GuardStatus(Body&& body) noexcept {
  try {
    return std::forward<Body>(body)();
  } catch (const std::bad_alloc&) {
    ScanLog("out of memory");
    return SANE_STATUS_NO_MEM;
  } catch (...) {
    ScanLog("an internal error ended the call");
    return SANE_STATUS_IO_ERROR;
  }
}

// A body that answers a value: `fallback` when it could not finish.
template <typename T, typename Body>
T GuardValue(T fallback, Body&& body) noexcept {
  try {
    return std::forward<Body>(body)();
  } catch (...) {
    ScanLog("an internal error ended the call");
    return fallback;
  }
}

// A body that answers nothing.
template <typename Body>
void GuardVoid(Body&& body) noexcept {
  try {
    std::forward<Body>(body)();
  } catch (...) {
    ScanLog("an internal error ended the call");
  }
}
