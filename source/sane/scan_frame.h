// One frame on its way to a scanning program: its parameters, the rows in
// the order SANE wants them (top-down RGB, 8 bits), and the reader that hands
// them out in pieces of whatever length the program asks for.
#pragma once

#include <sane/sane.h>

#include <cstddef>
#include <cstdint>
#include <vector>

struct FrameSize {
  int width = 0;
  int height = 0;
};

// SANE_FRAME_RGB, 8 bits, the only frame, exactly 3 x width bytes per line.
// A size that is not positive is an empty frame (0 lines).
SANE_Parameters FrameParameters(FrameSize size);

// Top-down RGB rows from a packed bitmap (a 40-byte header, then bottom-up
// rows of blue, green, red) of `block_size` bytes. False, with nothing
// written, when the block does not hold every row its header promises.
bool RgbRowsFromBitmap(const void* bitmap, std::size_t block_size, std::vector<uint8_t>* rows, FrameSize* size);

// The read side of a scan. Idle until a frame is loaded; then every read
// hands out the next bytes, and once they are all out every read answers
// SANE_STATUS_EOF until the next frame. A cancel drops the frame: reads then
// answer SANE_STATUS_CANCELLED until the next frame is loaded.
class FrameReader {
 public:
  void Load(std::vector<uint8_t> rows);
  SANE_Status Read(SANE_Byte* data, SANE_Int max_length, SANE_Int* length);
  void Cancel();
  // Back to idle, as after an open.
  void Clear();
  // True from Load until the last byte went out.
  bool Delivering() const { return state_ == State::Delivering; }

 private:
  enum class State { Idle, Delivering, Done, Cancelled };
  State state_ = State::Idle;
  std::vector<uint8_t> rows_;
  std::size_t position_ = 0;
};
