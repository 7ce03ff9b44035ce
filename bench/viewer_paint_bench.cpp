// What one paint of the quick viewer costs: the whole picture scaled afresh to
// the zoom step (nothing is cached between paints), for a 640 x 480 picture at
// every step. The peer is Qt's own smooth scaling of the same picture to the
// same size, the obvious alternative for a viewer drawn with Qt.
// build/bin/viewer_paint_bench [rounds]
#include <QImage>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "ui/rules/viewer_rules.h"

namespace {

using Clock = std::chrono::steady_clock;

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

template <typename F>
double MedianMs(int rounds, F&& f) {
  std::vector<double> times;
  for (int i = 0; i < rounds; ++i) {
    const auto start = Clock::now();
    f();
    times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
  }
  return Median(times);
}

}  // namespace

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 21;
  const int width = 640, height = 480;
  std::vector<uint8_t> bitmap(40 + static_cast<std::size_t>(width) * height * 3);
  const int32_t header[] = {40, width, height};
  std::memcpy(bitmap.data(), header, sizeof header);
  for (std::size_t i = 40; i < bitmap.size(); ++i) bitmap[i] = static_cast<uint8_t>((i * 7 + i / 1920) & 0xFF);
  const QImage image(bitmap.data() + 40, width, height, width * 3, QImage::Format_BGR888);

  std::printf("one paint of a %dx%d picture, median of %d rounds\n", width, height, rounds);
  std::printf("%6s %11s %12s %12s %7s\n", "zoom", "shown", "ours ms", "Qt ms", "ratio");
  for (int step = 0; step < kZoomSteps; ++step) {
    const ShownSize shown = ZoomedSize(width, height, step);
    std::size_t sink = 0;
    const double ours = MedianMs(rounds, [&] { sink += ZoomedPicture(bitmap.data(), bitmap.size(), step).rows.size(); });
    const double qt = MedianMs(rounds, [&] {
      sink += image.scaled(shown.width, shown.height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation).sizeInBytes();
    });
    // At 100 % Qt hands back the same image without touching a pixel; there
    // is nothing to compare against.
    if (step == kZoomStepActual) {
      std::printf("%5d%% %5dx%-5d %12.2f %12s %7s\n", ZoomPercent(step), shown.width, shown.height, ours, "-", "-");
      continue;
    }
    std::printf("%5d%% %5dx%-5d %12.2f %12.2f %7.2f%s\n", ZoomPercent(step), shown.width, shown.height, ours, qt,
                ours / qt, sink == 0 ? "?" : "");
  }
  return 0;
}
