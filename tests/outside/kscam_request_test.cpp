// The camera driver double answers only what the camera's own driver
// answers: the KS property control code, the 40-byte request both ways, the
// camera's property set, its nine properties each asked the one way round.
#include <gtest/gtest.h>

#include <cstring>

#include "driver/ks_request.h"

namespace {

// Builds a zeroed request and lets PrepareCameraRequest fill in the property set, id and flags, so
// each case below differs from a well-formed request only in the id and direction it names.
CameraPropertyRequest Request(uint32_t id, uint32_t flags) {
  CameraPropertyRequest request{};
  PrepareCameraRequest(request, id, flags);
  return request;
}

// Each of the nine camera properties is accepted in exactly one direction. The same id in the
// other direction, with GET and SET both set, or an id outside the set (0, 5, 304) is refused as
// kUnknownProperty, never as a size or code fault.
TEST(KsCamRequest, AnswersTheCameraPropertiesOnlyAsTheCameraIsAsked) {
  constexpr uint32_t kGet = KSPROPERTY_TYPE_GET;
  constexpr uint32_t kSet = KSPROPERTY_TYPE_SET;
  const struct {
    uint32_t id;
    uint32_t flags;
    KsRequestCheck expected;
  } cases[] = {
      {CAMPROP_ALIVE, kGet, KsRequestCheck::kOk},
      {CAMPROP_PRESENCE, kGet, KsRequestCheck::kOk},
      {CAMPROP_HOST_INFO, kSet, KsRequestCheck::kOk},
      {CAMPROP_BLOCK_GET, kGet, KsRequestCheck::kOk},
      {CAMPROP_BLOCK_FREE, kSet, KsRequestCheck::kOk},
      {CAMPROP_REG_SELECT, kSet, KsRequestCheck::kOk},
      {CAMPROP_REG_READ, kGet, KsRequestCheck::kOk},
      {CAMPROP_REG_WRITE, kGet, KsRequestCheck::kOk},
      {CAMPROP_BLOCK_LENGTH, kSet, KsRequestCheck::kOk},
      // The wrong way round.
      {CAMPROP_ALIVE, kSet, KsRequestCheck::kUnknownProperty},
      {CAMPROP_BLOCK_LENGTH, kGet, KsRequestCheck::kUnknownProperty},
      {CAMPROP_REG_READ, kGet | kSet, KsRequestCheck::kUnknownProperty},
      // Ids the camera does not have.
      {0, kGet, KsRequestCheck::kUnknownProperty},
      {5, kGet, KsRequestCheck::kUnknownProperty},
      {304, kSet, KsRequestCheck::kUnknownProperty},
  };
  for (const auto& c : cases) {
    const CameraPropertyRequest request = Request(c.id, c.flags);
    // Both lengths are the request's own size, so only the id and flags can decide the verdict.
    EXPECT_EQ(CheckKsRequest(kIoctlKsProperty, sizeof request, sizeof request, &request), c.expected)
        << "id " << c.id << " flags " << c.flags;
  }
}

// Each call changes one thing in a valid 40-byte request. The input must be exactly 40 bytes, so
// 39 and 41 both fail, and a null input also counts as an input-size fault. An output of 39 or 0
// bytes is too small.
TEST(KsCamRequest, RefusesOtherCodesSizesAndSets) {
  CameraPropertyRequest request = Request(CAMPROP_ALIVE, KSPROPERTY_TYPE_GET);
  EXPECT_EQ(CheckKsRequest(0x002F0007, 40, 40, &request), KsRequestCheck::kNotAProperty);
  EXPECT_EQ(CheckKsRequest(0x00222000, 40, 40, &request), KsRequestCheck::kNotAProperty);
  EXPECT_EQ(CheckKsRequest(kIoctlKsProperty, 39, 40, &request), KsRequestCheck::kInputSize);
  EXPECT_EQ(CheckKsRequest(kIoctlKsProperty, 41, 40, &request), KsRequestCheck::kInputSize);
  EXPECT_EQ(CheckKsRequest(kIoctlKsProperty, 40, 40, nullptr), KsRequestCheck::kInputSize);
  EXPECT_EQ(CheckKsRequest(kIoctlKsProperty, 40, 39, &request), KsRequestCheck::kOutputTooSmall);
  EXPECT_EQ(CheckKsRequest(kIoctlKsProperty, 40, 0, &request), KsRequestCheck::kOutputTooSmall);
  // Flipping one bit of the set's last byte keeps both sizes valid, so the only fault is a foreign
  // property set, and it is reported as an unknown property.
  request.set[15] ^= 1;
  EXPECT_EQ(CheckKsRequest(kIoctlKsProperty, 40, 40, &request), KsRequestCheck::kUnknownProperty);
}

}  // namespace
