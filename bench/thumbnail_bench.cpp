// How long a page of nine thumbnails takes to make from .bar files, as the
// thumbnail pages draw it: every cell read, developed by the imaging library
// and shrunk to 80 x 60 by our bilinear scaler. The peer is the library's
// development alone of the same frames from memory, so the figures show what
// the file read and the scaler add to it.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "camera/decoding.h"
#include "camera/imaging_library.h"
#include "camera/picture_store.h"
#include "camera/picture_table.h"
#include "support/imaging_scene.h"
#include "abi/kx3300_ip.h"
#include "camera/pixel_scaling.h"
#include "demosaic_rows.h"
#include "dib_block.h"
#include "platform/memory.h"
#include "platform/plain_files.h"
#include "raw_format.h"

namespace {

constexpr int kPage = 9;
constexpr int kRuns = 15;

using Clock = std::chrono::steady_clock;

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

double MsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Nine pictures of one size in the store, each a different scene.
std::vector<std::vector<uint8_t>> FillStore(int width, int height) {
  std::vector<std::vector<uint8_t>> frames;
  ResetPictureTable();
  for (int i = 0; i < kPage; ++i) {
    RawFrameParams params;
    params.width = width;
    params.height = height;
    std::vector<uint8_t> raw = EncodeRawFrame(MakeScene(width, RawPictureHeight(params), i).data(), params);
    std::vector<uint8_t> buffer(TransferSize(width, height), 0);
    std::memcpy(buffer.data(), kFrameStartMarker, kFrameMarkerSize);
    std::memcpy(buffer.data() + kFrameMarkerSize, raw.data(), raw.size());
    std::memcpy(buffer.data() + kFrameMarkerSize + raw.size(), kFrameEndMarker, kFrameMarkerSize);
    StorePicture(i, buffer.data(), buffer.size(), BarHeader{0, 0, 0, width, height});
    PictureRecord& r = picture_table.records[i];
    r = {};
    r.width = width;
    r.height = height;
    r.narrow = width < 352;
    r.half_height = width > 2 * height;
    if (r.narrow) ExchangeMosaicRows(raw.data(), width, height);
    frames.push_back(std::move(raw));
  }
  picture_table.picture_count = kPage;
  picture_table.item_count = kPage;
  picture_table.photo_count = kPage;
  return frames;
}

void Measure(int width, int height, int quality) {
  const std::vector<std::vector<uint8_t>> frames = FillStore(width, height);
  image_adjustments.quality = quality;

  // Runs of both alternate, so that a busy machine weighs on them alike.
  const double adjust[3] = {1.0, 1.0, quality * 0.01};
  std::vector<double> page_ms;
  std::vector<double> develop_ms;
  // The page's stages apart: the file reads, a fresh picture-sized block
  // written once (what the library's result costs before any pixel is
  // made), the same bytes written into one block kept from run to run, and
  // the shrinking of the nine developed pictures.
  std::vector<double> read_ms, kept_ms, fresh_ms, reused_ms, scale_ms;
  const std::size_t picture_bytes = static_cast<std::size_t>(width) * height * 3 * (width > 2 * height ? 2 : 1);
  std::vector<uint8_t> kept(picture_bytes), bar_file;
  std::vector<void*> developed;
  for (int k = 0; k < kPage; ++k) {
    PictureRecord record = picture_table.records[k];
    record.record_size = kPictureRecordSize;
    record.adjust = adjust;
    developed.push_back(IP_hDIB(&record, frames[k].data()));
    UnlockBlock(developed.back());
  }
  for (int run = 0; run < kRuns; ++run) {
    auto start = Clock::now();
    for (int k = 0; k < kPage; ++k) {
      void* thumbnail = MakeThumbnail(k);
      if (thumbnail == nullptr) {
        std::fprintf(stderr, "thumbnail %d of %dx%d failed\n", k, width, height);
        std::exit(1);
      }
      FreeBlock(thumbnail);
    }
    page_ms.push_back(MsSince(start));

    // The library alone, on the same frames already in memory.
    start = Clock::now();
    for (int k = 0; k < kPage; ++k) {
      PictureRecord record = picture_table.records[k];
      record.record_size = kPictureRecordSize;
      record.adjust = adjust;
      FreeBlock(IP_hDIB(&record, frames[k].data()));
    }
    develop_ms.push_back(MsSince(start));

    start = Clock::now();
    for (int k = 0; k < kPage; ++k) {
      char path[kStorePathSize + 16];
      if (!PicturePath(k, path, sizeof path)) std::exit(1);
      if (!ReadWholeFileInto(path, bar_file)) std::exit(1);
    }
    read_ms.push_back(MsSince(start));

    // The development alone into one buffer kept from picture to picture
    // (the clip export's call): the difference to IP_hDIB is its block.
    start = Clock::now();
    for (int k = 0; k < kPage; ++k) {
      PictureRecord record = picture_table.records[k];
      record.record_size = kPictureRecordSize;
      record.adjust = adjust;
      IP_pRGB24(&record, frames[k].data(), kept.data());
    }
    kept_ms.push_back(MsSince(start));

    start = Clock::now();
    for (int k = 0; k < kPage; ++k) {
      const DibBlock block = NewDibBlock(picture_bytes);
      std::memset(block.bytes, k, picture_bytes);
      DiscardDibBlock(block);
    }
    fresh_ms.push_back(MsSince(start));

    start = Clock::now();
    for (int k = 0; k < kPage; ++k) std::memset(kept.data(), k, picture_bytes);
    reused_ms.push_back(MsSince(start));

    start = Clock::now();
    for (int k = 0; k < kPage; ++k) {
      FreeBlock(NewScaledBitmap(developed[k], kThumbnailWidth, kThumbnailHeight, ScalePixels));
    }
    scale_ms.push_back(MsSince(start));
  }
  for (void* bitmap : developed) FreeBlock(bitmap);

  const double page = Median(page_ms);
  const double develop = Median(develop_ms);
  std::printf("%4dx%-4d %-7s  page of 9: %7.1f ms  (%5.1f ms a thumbnail)  library alone: %7.1f ms  ratio %.2f\n",
              width, height, quality > 100 ? "high" : "normal", page, page / kPage, develop, page / develop);
  std::printf("%9s %-7s  stages of 9:  read %.2f  develop %.2f (into a kept buffer %.2f)  scale %.2f ms;  "
              "picture-sized block written: fresh %.2f, reused %.2f ms\n",
              "", "", Median(read_ms), develop, Median(kept_ms), Median(scale_ms), Median(fresh_ms), Median(reused_ms));
}

}  // namespace

int main() {
  // A raw picture store as the window makes one, in the temporary directory.
  if (!CreatePictureStore()) return 1;
  imaging_library.IP_hDIB = IP_hDIB;
  imaging_library.IP_pRGB24 = IP_pRGB24;
  imaging_library.IP_ImageResample = IP_ImageResample;

  std::printf("Thumbnail page from .bar files, median of %d runs; development kernels: %s\n", kRuns,
              RowKernelsName());
  for (int quality : {100, 125}) {
    Measure(640, 480, quality);
    Measure(352, 288, quality);
  }

  DeletePictureStore();
  return 0;
}
