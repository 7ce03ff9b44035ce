// Memory-transfer throughput: a 1280 × 960 picture (an enlarged 640 × 480
// photo) delivered through DAT_IMAGEMEMXFER in the preferred 65535-byte
// buffers, against a plain memcpy of the same rows into the same buffer in the
// same process, the two timed alternately. The picture is prepared once per
// transfer outside the timing; what is timed is what the host waits for
// between its calls. Built for Linux and both Windows builds (no benchmark
// library there): build/bin/memxfer_bench [rounds]
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/memory.h"
#include "twain/entry.h"
#include "twain/rgb_rows.h"
#include "twain/source_state.h"
#include "twain/transfer_state.h"

namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 960;
constexpr uint32_t kStride = kWidth * 3;
constexpr std::size_t kBuffer = 65535;

std::vector<uint8_t>& Picture() {
  static std::vector<uint8_t> dib = [] {
    std::vector<uint8_t> d(40 + static_cast<std::size_t>(kStride) * kHeight);
    auto put = [&](std::size_t at, uint32_t v) {
      for (int i = 0; i < 4; ++i) d[at + i] = static_cast<uint8_t>(v >> (8 * i));
    };
    put(0, 40);
    put(4, kWidth);
    put(8, kHeight);
    d[12] = 1;
    d[14] = 24;
    put(20, kStride * kHeight);
    for (std::size_t i = 40; i < d.size(); ++i) d[i] = static_cast<uint8_t>(i * 131 >> 3);
    return d;
  }();
  return dib;
}

// Hands the transfer a fresh copy of the same picture every time.
struct PictureCopies final : XferPictureSource {
  void* NextPicture() override {
    void* block = AllocBlock(Picture().size());
    std::memcpy(BlockLock(block).bytes(), Picture().data(), Picture().size());
    return block;
  }
};
PictureCopies picture_copies;

using Clock = std::chrono::steady_clock;

// Keeps the compiler from dropping copies whose result nobody reads.
volatile uint8_t sink;

// One whole picture through the memory transfer, in microseconds.
double MemXferWholePicture(std::vector<uint8_t>& buffer) {
  // The picture ready in state 7, as after the host's first call.
  ResetTransferState();
  InstallXferPictureSource(&picture_copies);
  PrepareXferImage(&transfer_state.mem_stride);
  source_state.state = TwainState::kTransferring;
  TW_IDENTITY app{};
  TW_IMAGEMEMXFER xfer{};
  const auto start = Clock::now();
  TW_UINT16 rc;
  do {
    xfer.Memory.Flags = TWMF_APPOWNS | TWMF_POINTER;
    xfer.Memory.Length = kBuffer;
    xfer.Memory.TheMem = buffer.data();
    rc = SourceEntry(&app, DG_IMAGE, DAT_IMAGEMEMXFER, MSG_GET, &xfer);
    sink = buffer[0];
  } while (rc == TWRC_SUCCESS);
  const double us = std::chrono::duration<double, std::micro>(Clock::now() - start).count();
  if (rc != TWRC_XFERDONE) {
    std::fprintf(stderr, "memory transfer failed\n");
    std::exit(1);
  }
  ResetTransferState();
  return us;
}

// The peer: the same rows, bottom-up storage read top row first, the same
// number of whole rows per 65535-byte buffer, no byte-order change.
double MemcpySameRows(std::vector<uint8_t>& buffer) {
  const uint8_t* bits = Picture().data() + 40;
  const int rows_per_call = static_cast<int>(kBuffer / kStride);
  const auto start = Clock::now();
  for (int top = 0; top < kHeight; top += rows_per_call) {
    const int rows = std::min(rows_per_call, kHeight - top);
    for (int r = 0; r < rows; ++r) {
      std::memcpy(buffer.data() + static_cast<std::size_t>(r) * kStride,
                  bits + static_cast<std::size_t>(kHeight - 1 - top - r) * kStride, kStride);
    }
    sink = buffer[0];
  }
  return std::chrono::duration<double, std::micro>(Clock::now() - start).count();
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;
  std::vector<uint8_t> buffer(kBuffer);
  MemXferWholePicture(buffer);
  MemcpySameRows(buffer);
  // Medians of many alternating runs: a busy machine weighs on both alike.
  std::vector<double> xfer, copy;
  for (int i = 0; i < 20 * rounds; ++i) {
    xfer.push_back(MemXferWholePicture(buffer));
    copy.push_back(MemcpySameRows(buffer));
  }
  const double x = Median(xfer), c = Median(copy);
  std::printf("row copy kernels: %s\n", RgbRowKernelsName());
  std::printf("memory transfer of %d x %d: %.1f us per picture, memcpy of the same rows: %.1f us; ratio %.2f\n",
              kWidth, kHeight, x, c, x / c);
  return 0;
}
