// What a scanning program waits for: scanimage with the built backend against
// simcam's default camera (27 pictures: 7 photos and 2 clips, 9 items), the
// camera's protocol waits slept for real, as with a real camera.
//
//   one picture   scanimage -d snapsrc:simcam0 --picture 3
//   every item    scanimage --source "Automatic Document Feeder" --batch
//   whole camera  the camera open and the whole download, what every open
//                 cost before pictures were fetched on demand
//
// Beside each wall time: the camera protocol's own waits for the same work
// (its register reads, status and ready polls), summed from the same calls
// made in this process on a virtual clock. The waits are the camera's, so the
// ratios hold on any machine; the rest of the wall time is the backend,
// scanimage and the socket.
//
//   build/bin/sane_bench [rounds]     (best of `rounds`, default 3)
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <numeric>
#include <string>
#include <vector>

#include "camera/camera_channel.h"
#include "camera/camera_commands.h"
#include "camera/download.h"
#include "camera/imaging_library.h"
#include "camera/picture_store.h"
#include "camera/picture_table.h"
#include "sane/scan_camera.h"
#include "simcam.h"
#include "support/sandbox.h"

namespace {

const std::string kBinDir = SNAPSRC_BIN_DIR;

double Seconds(std::chrono::steady_clock::duration d) { return std::chrono::duration<double>(d).count(); }

// Runs scanimage to its end; its wall time in seconds, or -1 when it failed.
double TimeScanimage(const std::string& folder, const std::vector<std::string>& args) {
  const auto begun = std::chrono::steady_clock::now();
  const pid_t pid = fork();
  if (pid == 0) {
    if (chdir(folder.c_str()) != 0) _exit(126);
    freopen("/dev/null", "w", stderr);
    setenv("SANE_CONFIG_DIR", (folder + "/sane.d").c_str(), 1);
    setenv("LD_LIBRARY_PATH", kBinDir.c_str(), 1);
    setenv("TMPDIR", folder.c_str(), 1);
    std::vector<std::string> argv = {"/usr/bin/scanimage", "-d", "snapsrc:simcam0"};
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<char*> v;
    for (std::string& a : argv) v.push_back(a.data());
    v.push_back(nullptr);
    execv(v[0], v.data());
    _exit(127);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
  return Seconds(std::chrono::steady_clock::now() - begun);
}

double WaitedSeconds(const VirtualClock& clock) {
  return std::accumulate(clock.waits.begin(), clock.waits.end(), 0.0) / 1000.0;
}

// The protocol's waits for the backend's open, the given items fetched
// whole, and its close.
double BackendWaits(const std::vector<int>& items) {
  ScopedVirtualClock clock;
  const std::atomic<bool> never{false};
  if (OpenScanCamera("simcam0") != ScanCameraResult::Opened) return -1;
  for (int item : items) FetchScanItem(item, true, never);
  CloseScanCamera();
  return WaitedSeconds(clock.clock);
}

// The camera open and the whole download, as every open did before: its wall
// time with the waits slept, or (on a virtual clock) the waits alone.
double WholeCamera(bool virtual_clock) {
  ResetCameraChannel();
  ResetCameraState();
  ResetPictureTable();
  ResetPictureStore();
  VirtualClock clock;
  if (virtual_clock) InstallClock(&clock);
  const auto begun = std::chrono::steady_clock::now();
  const bool ok = CreatePictureStore() && OpenCamera() && DownloadPictures(nullptr);
  const double wall = Seconds(std::chrono::steady_clock::now() - begun);
  InstallClock(nullptr);
  DeletePictureStore();
  if (!ok) return -1;
  return virtual_clock ? WaitedSeconds(clock) : wall;
}

void Row(const char* what, double wall, double waits, double reference) {
  std::printf("%-44s %7.2f s   waits %6.2f s   +%4.1f %%   %5.2f of the whole-camera open\n", what, wall, waits,
              100.0 * (wall - waits) / waits, wall / reference);
}

}  // namespace

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
  // The bench's folder, its cameras and its settings; each measurement
  // installs the clock it needs.
  Sandbox sandbox;
  const std::string& folder = sandbox.path();
  if (!sandbox.ready() || sandbox.Folder("sane.d").empty()) return 1;
  WriteTextFile(folder + "/sane.d/dll.conf", "snapsrc\n");
  sandbox.env().Set("TMPDIR", folder);
  sandbox.env().Unset("SNAPSRC_UNATTENDED");

  SimCamConfig config;
  config.pictures = BuiltInPictures(1);
  SimCamServer server(config);
  server.PrepareFrames();
  std::string error;
  if (!server.Start(sandbox.devices() + "/simcam0", &error)) {
    std::fprintf(stderr, "simcam: %s\n", error.c_str());
    return 1;
  }
  LoadImagingLibraryFrom(kBinDir);

  // Picture 3 is the third item; the feeder fetches all nine.
  const double one_waits = BackendWaits({2});
  const double all_waits = BackendWaits({0, 1, 2, 3, 4, 5, 6, 7, 8});
  const double whole_waits = WholeCamera(true);

  double one = 1e9, all = 1e9, whole = 1e9;
  for (int round = 0; round < rounds; ++round) {
    one = std::min(one, TimeScanimage(folder, {"--picture", "3", "--format=pnm", "-o", folder + "/one.pnm"}));
    all = std::min(all, TimeScanimage(folder, {"--source", "Automatic Document Feeder", "--format=pnm",
                                               "--batch=" + folder + "/page%d.pnm"}));
    whole = std::min(whole, WholeCamera(false));
  }
  server.Stop();
  if (one < 0 || all < 0 || whole < 0 || one_waits < 0) {
    std::fprintf(stderr, "a run failed\n");
    return 1;
  }
  std::printf("simcam's default camera, 27 pictures (9 items); best of %d\n", rounds);
  Row("scanimage --picture 3", one, one_waits, whole);
  Row("scanimage, feeder batch of every item", all, all_waits, whole);
  Row("whole-camera open (open + download)", whole, whole_waits, whole);
  std::printf("one picture / every item: %.2f\n", one / all);
  return 0;
}
