// The download's own cost per picture: the CPU time of the thread that runs
// DownloadPictures, against a virtual camera served from another thread of
// this process. The camera's waits go to a virtual clock (counted, never
// slept), and the camera's own work (rendering, encoding) is on its thread,
// so neither is in the figure. Wall time is printed beside it: that one
// includes the camera's side and the socket round trips.
//
// build/bin/download_bench --camera (and download_bench.exe of the Windows
// builds, which has no camera of its own) downloads instead from the camera
// SNAPSRC_DEVICES names, a simcam run beside it (bench/windows/
// compare-with-linux.sh starts one), so that the builds download the same
// pictures. Windows counts a thread's CPU time in 10 ms steps, so there the
// figure is the sum over every round divided by the pictures.
#if defined(_WIN32)
#include <windows.h>
#else
#include <sys/stat.h>
#include <time.h>
#endif

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "camera/camera_channel.h"
#include "camera/camera_commands.h"
#include "camera/download.h"
#include "camera/picture_store.h"
#include "camera/picture_table.h"
#include "camera/settings.h"
#include "resources/language_state.h"
#include "support/com_apartment.h"
#include "support/virtual_clock.h"
#if !defined(_WIN32)
#include "simcam.h"
#include "support/sandbox.h"
#endif

namespace {

double ThreadCpuUs() {
#if defined(_WIN32)
  FILETIME created, exited, kernel, user;
  GetThreadTimes(GetCurrentThread(), &created, &exited, &kernel, &user);
  auto us = [](const FILETIME& t) {
    return static_cast<double>((static_cast<uint64_t>(t.dwHighDateTime) << 32) | t.dwLowDateTime) / 10;
  };
  return us(kernel) + us(user);
#else
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e6 + static_cast<double>(t.tv_nsec) / 1e3;
#endif
}

double WallUs() {
  return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

struct Figures {
  double cpu_us = 0;
  double wall_us = 0;
  double waited_ms = 0;
};

// Opens the camera and downloads all it holds `rounds` times: per-picture
// figures of the best round (the least disturbed by the other users of the
// machine), or of all rounds together when the CPU clock is coarse.
Figures DownloadRounds(int rounds, bool sum_rounds, int* pictures) {
  Figures best, sum;
  int count = 0;
  for (int round = 0; round < rounds; ++round) {
    ResetCameraChannel();
    ResetCameraState();
    ResetPictureTable();
    ScopedVirtualClock clock;
    if (!OpenCamera()) {
      std::fprintf(stderr, "the camera did not open\n");
      std::exit(1);
    }
    const uint64_t waited_before = clock.clock.now;
    const double cpu0 = ThreadCpuUs();
    const double wall0 = WallUs();
    if (!DownloadPictures(nullptr) || picture_table.picture_count <= 0) {
      std::fprintf(stderr, "the download failed\n");
      std::exit(1);
    }
    count = picture_table.picture_count;
    Figures f;
    f.cpu_us = ThreadCpuUs() - cpu0;
    f.wall_us = WallUs() - wall0;
    f.waited_ms = static_cast<double>(clock.clock.now - waited_before);
    sum.cpu_us += f.cpu_us;
    sum.wall_us += f.wall_us;
    sum.waited_ms += f.waited_ms;
    if (round == 0 || f.cpu_us < best.cpu_us) best = f;
  }
  *pictures = count;
  const Figures& chosen = sum_rounds ? sum : best;
  const double n = static_cast<double>(count) * (sum_rounds ? rounds : 1);
  return {chosen.cpu_us / n, chosen.wall_us / n, chosen.waited_ms / n};
}

// Downloads from the camera SNAPSRC_DEVICES names.
int MeasureExternalCamera(int rounds) {
  // As the main window sets it up for the camera's search on Windows.
  const ComApartment com;
  if (!CreatePictureStore()) return 1;
#if defined(_WIN32)
  const bool coarse = true;
#else
  const bool coarse = false;
#endif
  int pictures = 0;
  const Figures f = DownloadRounds(rounds, coarse, &pictures);
  std::printf("download from the camera SNAPSRC_DEVICES names: %d pictures, %d rounds\n", pictures, rounds);
  std::printf("cpu us/pic %.1f  wall us/pic %.1f  camera ms/pic %.1f\n", f.cpu_us, f.wall_us, f.waited_ms);
  DeletePictureStore();
  return 0;
}

#if !defined(_WIN32)
// Downloads `count` pictures of one size `rounds` times from a camera in this
// process.
Figures Measure(const std::string& devices, int width, int height, int count, int rounds) {
  SimCamConfig config;
  for (int i = 0; i < count; ++i) {
    SimPicture p = MakePhoto(width, height, static_cast<uint32_t>(i + 1));
    const int rows = width > 2 * height ? 2 * height : height;
    // Flat pictures: the camera's side does as little as it can.
    p.rgb.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(rows) * 3, 0x60);
    config.pictures.push_back(p);
  }
  SimCamServer server(config);
  std::string error;
  if (!server.Start(devices + "/bench", &error)) {
    std::fprintf(stderr, "simcam: %s\n", error.c_str());
    std::exit(1);
  }
  int pictures = 0;
  const Figures best = DownloadRounds(rounds, false, &pictures);
  if (pictures != count) {
    std::fprintf(stderr, "the download failed\n");
    std::exit(1);
  }
  server.Stop();
  return best;
}
#endif

}  // namespace

int main(int argc, char** argv) {
  ResetSettings();
  ResetLanguageState();
  const bool external = argc > 1 && std::strcmp(argv[1], "--camera") == 0;
  const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
#if defined(_WIN32)
  (void)external;
  return MeasureExternalCamera(rounds);
#else
  if (external) return MeasureExternalCamera(rounds);
  Sandbox sandbox;
  const std::string& devices = sandbox.devices();
  const std::string tmp = sandbox.File("tmp");
  if (!sandbox.ready() || mkdir(tmp.c_str(), 0700) != 0) return 1;
  sandbox.env().Set("TMPDIR", tmp);
  if (!CreatePictureStore()) return 1;

  struct Size {
    int width, height, count;
  };
  const Size sizes[] = {{88, 72, 60}, {160, 120, 60}, {352, 288, 40}, {640, 480, 30}};
  std::printf("download: the source's own CPU time per picture (camera waits on a virtual clock)\n");
  std::printf("%-9s %8s %12s %12s %12s %14s\n", "size", "bytes", "cpu us/pic", "cpu MB/s", "wall us/pic",
              "camera ms/pic");
  for (const Size& s : sizes) {
    const Figures f = Measure(devices, s.width, s.height, s.count, 5);
    const double bytes = static_cast<double>(TransferSize(s.width, s.height));
    char name[16];
    std::snprintf(name, sizeof name, "%dx%d", s.width, s.height);
    std::printf("%-9s %8.0f %12.1f %12.1f %12.1f %14.1f\n", name, bytes, f.cpu_us, bytes / f.cpu_us, f.wall_us,
                f.waited_ms);
  }
  DeletePictureStore();
  return 0;
#endif
}
