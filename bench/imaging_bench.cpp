// Speed of the imaging library at the camera's largest size: developing a
// photo in both qualities, a clip frame, and enlarging a photo, with Qt's
// smooth scaling of the same photo as the peer for the last; the scene
// generator of the tests serves as input.
#include <QImage>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <vector>

#include "support/imaging_scene.h"
#include "abi/kx3300_ip.h"
#include "raw_format.h"

namespace {

// Holds one raw frame encoded from the test scene and the record the imaging library reads it
// through. The record's adjust pointer points into this Frame's own adjust array, so the Frame
// must stay where it was built for as long as the record is used.
struct Frame {
  RawFrameParams params;
  std::vector<uint8_t> raw;
  KX3300_PictureRecordPrefix record{};
  double adjust[3] = {1.0, 1.0, 1.0};

  Frame(int w, int h, double quality) {
    params.width = w;
    params.height = h;
    // The scene is made with RawPictureHeight(params) rows rather than h, so its height follows
    // what the raw format needs for these parameters.
    raw = EncodeRawFrame(MakeScene(w, RawPictureHeight(params)).data(), params);
    // Only frames narrower than 352 have their mosaic rows exchanged: none of the 640 x 480, 352 x
    // 288 or 352 x 144 cases below, whose widths are all at least 352.
    if (w < 352) ExchangeMosaicRows(raw.data(), w, h);
    record.record_size = sizeof record;
    record.width = w;
    record.height = h;
    // Set when the width is more than twice the height: 352 x 144 gives 352 > 288, so true; 640 x
    // 480 gives 640 > 960, so false.
    record.half_height = w > 2 * h;
    // The third adjust entry carries the quality. DevelopPhoto passes 1.0 or 1.25.
    adjust[2] = quality;
    record.adjust = adjust;
  }
};

void DevelopPhoto(benchmark::State& state) {
  // The arguments are width, height and quality in hundredths, so {640, 480, 125} develops at
  // quality 1.25.
  Frame frame(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)), state.range(2) / 100.0);
  for (auto _ : state) {
    void* block = IP_hDIB(&frame.record, frame.raw.data());
    benchmark::DoNotOptimize(block);
    // Each developed block is freed inside the loop, so the allocation is part of every
    // iteration's time.
    std::free(block);
  }
  // The items counted are pixels, so the reported rate is pixels per second: 307200 for each 640 x
  // 480 iteration.
  state.SetItemsProcessed(state.iterations() * state.range(0) * state.range(1));
}
BENCHMARK(DevelopPhoto)->Args({640, 480, 100})->Args({640, 480, 125})->Args({352, 288, 100})->Args({352, 144, 100})
    ->Unit(benchmark::kMillisecond);

void DevelopClipFrame(benchmark::State& state) {
  Frame frame(352, 288, 1.0);
  std::vector<uint8_t> pixels(352 * 288 * 3);
  // The same pixel buffer is reused, so only the developing is timed and no allocation is.
  for (auto _ : state) benchmark::DoNotOptimize(IP_pRGB24(&frame.record, frame.raw.data(), pixels.data()));
}
BENCHMARK(DevelopClipFrame)->Unit(benchmark::kMillisecond);

void EnlargePhoto(benchmark::State& state) {
  std::vector<uint8_t> source = MakeScene(352, 288);
  std::vector<uint8_t> target(640 * 480 * 3);
  for (auto _ : state) benchmark::DoNotOptimize(IP_ImageResample(source.data(), 352, 288, target.data(), 640, 480));
}
BENCHMARK(EnlargePhoto)->Unit(benchmark::kMillisecond);

void EnlargePhotoWithQt(benchmark::State& state) {
  std::vector<uint8_t> source = MakeScene(352, 288);
  // The QImage wraps the source's bytes with a stride of 352 x 3, so the source vector must
  // outlive the image.
  const QImage image(source.data(), 352, 288, 352 * 3, QImage::Format_RGB888);
  for (auto _ : state) {
    // The aspect ratio is ignored because 352:288 and 640:480 differ. Both enlargements produce
    // the same 640 x 480 target.
    benchmark::DoNotOptimize(image.scaled(640, 480, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
  }
}
BENCHMARK(EnlargePhotoWithQt)->Unit(benchmark::kMillisecond);

void MakeTestScene(benchmark::State& state) {
  // Times the making of the inputs, which the other benchmarks do once, outside their loops.
  for (auto _ : state) benchmark::DoNotOptimize(MakeScene(640, 480));
}
BENCHMARK(MakeTestScene)->Unit(benchmark::kMillisecond);

void EncodeFrame(benchmark::State& state) {
  RawFrameParams p;
  p.width = 640;
  p.height = 480;
  std::vector<uint8_t> scene = MakeScene(640, 480);
  for (auto _ : state) benchmark::DoNotOptimize(EncodeRawFrame(scene.data(), p));
}
BENCHMARK(EncodeFrame)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
