/*
 * Checks a device control before it reaches the camera. It must be the property control, carry
 * exactly one request, leave room for the reply, name the camera's property set, and ask its id in
 * the one direction the table gives.
 */
#include "ks_request.h"

#include <cstring>

namespace {

// The camera's properties and the one way each is asked.
struct PropertyUse {
  uint32_t id;
  uint32_t flags;
};
// Each id appears once, so the first match decides.
constexpr PropertyUse kProperties[] = {
    {CAMPROP_ALIVE, KSPROPERTY_TYPE_GET},      {CAMPROP_PRESENCE, KSPROPERTY_TYPE_GET},
    {CAMPROP_HOST_INFO, KSPROPERTY_TYPE_SET},  {CAMPROP_BLOCK_GET, KSPROPERTY_TYPE_GET},
    {CAMPROP_BLOCK_FREE, KSPROPERTY_TYPE_SET}, {CAMPROP_REG_SELECT, KSPROPERTY_TYPE_SET},
    {CAMPROP_REG_READ, KSPROPERTY_TYPE_GET},   {CAMPROP_REG_WRITE, KSPROPERTY_TYPE_GET},
    {CAMPROP_BLOCK_LENGTH, KSPROPERTY_TYPE_SET},
};

}  // namespace

KsRequestCheck CheckKsRequest(uint32_t control_code, uint32_t input_length, uint32_t output_length,
                              const CameraPropertyRequest* request) {
  if (control_code != kIoctlKsProperty) return KsRequestCheck::kNotAProperty;
  if (input_length != sizeof(CameraPropertyRequest) || request == nullptr) return KsRequestCheck::kInputSize;
  if (output_length < sizeof(CameraPropertyRequest)) return KsRequestCheck::kOutputTooSmall;
  if (std::memcmp(request->set, CAMERA_PROPSET, sizeof request->set) != 0) return KsRequestCheck::kUnknownProperty;
  for (const PropertyUse& use : kProperties) {
    if (use.id == request->id) {
      // Asking a known id the wrong way is reported exactly as an absent id is.
      return use.flags == request->flags ? KsRequestCheck::kOk : KsRequestCheck::kUnknownProperty;
    }
  }
  return KsRequestCheck::kUnknownProperty;
}
