// Which requests the camera's driver answers, and how it refuses the rest:
// the rule of the driver double, apart from the kernel so that it is tested
// on its own.
#pragma once

#include <cstdint>

#include "abi/camera_wire.h"

// CTL_CODE(FILE_DEVICE_KS, 0, METHOD_NEITHER, FILE_ANY_ACCESS).
constexpr uint32_t kIoctlKsProperty = 0x002F0003;

enum class KsRequestCheck {
  kOk,
  kNotAProperty,      // another control code: not a request this device knows
  kInputSize,         // the request is not the camera's 40 bytes
  kOutputTooSmall,    // no room for the 40-byte reply
  kUnknownProperty,   // another property set, an id the camera lacks, or get/set the wrong way round
};

// `request` is read only when `input_length` is the camera's 40 bytes.
KsRequestCheck CheckKsRequest(uint32_t control_code, uint32_t input_length, uint32_t output_length,
                              const CameraPropertyRequest* request);
