// The encoder the JPEG bench measures ours against, where there is one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

class JpegPeer {
 public:
  virtual ~JpegPeer() = default;
  // Encodes `bgr` (3 x width bytes a row) and returns the stream's bytes.
  virtual std::size_t Encode(const uint8_t* bgr, unsigned width, unsigned height) = 0;
};

// Null where the build has no peer (Windows).
std::unique_ptr<JpegPeer> MakeJpegPeer(std::size_t capacity);
