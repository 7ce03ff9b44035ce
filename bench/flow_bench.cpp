// The whole flow's figures, in-process: 27 photos of 640 x 480 from enable to
// the last transferred picture (native transfers), split
// into the download, the decoding and the rest of the transfer, with the
// source's waits on the camera on a virtual clock (counted, never slept); and
// simcam's time to render a 640 x 480 frame, which it does once per picture
// and keeps, so no download waits on it.
//
//   build/bin/flow_bench [rounds]
#include <stdlib.h>
#include <time.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "camera/camera_commands.h"
#include "camera/camera_channel.h"
#include "camera/decoding.h"
#include "camera/download.h"
#include "camera/picture_store.h"
#include "camera/picture_table.h"
#include "platform/memory.h"
#include "raw_format.h"
#include "scenes.h"
#include "simcam.h"
#include "support/sandbox.h"
#include "support/virtual_clock.h"
#include "twain/entry.h"
#include "twain/source_state.h"
#include "twain/transfer_state.h"
#include "ui/qt/ui_services.h"
#include "ui/rules/shell_services.h"

namespace {

double WallMs() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

void Fail(const char* what) {
  std::fprintf(stderr, "flow_bench: %s\n", what);
  std::exit(1);
}

// The source's own way to a transfer's picture, timed: the split comes from
// inside the real transfers rather than from a second decoding.
double decode_ms = 0;
struct TimedDecode final : XferPictureSource {
  void* NextPicture() override {
    const double t = WallMs();
    void* picture = UpscalePicture(DecodeCurrentPicture());
    decode_ms += WallMs() - t;
    return picture;
  }
};
TimedDecode timed_decode;

struct Round {
  double enable = 0;
  double download = 0;
  double decode = 0;
  double transfer = 0;  // the whole native transfer loop, decoding included
  double total = 0;     // enable to the last picture
  uint64_t waited_ms = 0;
  int pictures = 0;
};

Round RunOnce() {
  ResetSourceState();
  ResetTransferState();
  ResetPictureTable();
  ResetCameraChannel();
  ResetCameraState();
  TW_IDENTITY app{};
  app.Id = 1;
  app.ProtocolMajor = 1;
  app.ProtocolMinor = 6;
  TW_IDENTITY self{};
  self.Id = 2;
  if (SourceEntry(&app, DG_CONTROL, DAT_IDENTITY, MSG_OPENDS, &self) != TWRC_SUCCESS) Fail("the source did not open");

  Round r;
  ScopedVirtualClock clock;
  const double start = WallMs();
  TW_USERINTERFACE ui{1, 0, nullptr};
  if (SourceEntry(&app, DG_CONTROL, DAT_USERINTERFACE, MSG_ENABLEDS, &ui) != TWRC_SUCCESS) Fail("enable failed");
  const double enabled = WallMs();
  // What the download button runs.
  if (!OpenCamera() || !DownloadPictures(nullptr)) Fail("the download failed");
  const double downloaded = WallMs();
  r.pictures = picture_table.item_count;

  // What the transfer button starts, then a host fetching every picture.
  if (StartTransferBatch() != r.pictures) Fail("the batch did not hold every item");
  decode_ms = 0;
  InstallXferPictureSource(&timed_decode);
  int transferred = 0;
  for (;;) {
    TW_HANDLE dib = nullptr;
    if (SourceEntry(&app, DG_IMAGE, DAT_IMAGENATIVEXFER, MSG_GET, &dib) != TWRC_XFERDONE) Fail("a transfer failed");
    std::free(dib);
    ++transferred;
    TW_PENDINGXFERS pending{};
    SourceEntry(&app, DG_CONTROL, DAT_PENDINGXFERS, MSG_ENDXFER, &pending);
    if (pending.Count == 0) break;
  }
  const double last = WallMs();
  if (transferred != r.pictures) Fail("not every picture was transferred");

  InstallXferPictureSource(nullptr);
  r.decode = decode_ms;

  r.enable = enabled - start;
  r.download = downloaded - enabled;
  r.transfer = last - downloaded;
  r.total = last - start;
  r.waited_ms = clock.clock.now;
  SourceEntry(&app, DG_CONTROL, DAT_USERINTERFACE, MSG_DISABLEDS, &ui);
  SourceEntry(&app, DG_CONTROL, DAT_IDENTITY, MSG_CLOSEDS, &self);
  return r;
}

double RenderMs(int rounds) {
  double best = 1e9;
  const SimScene scene{7, 0, 1};
  RawFrameParams params;
  params.width = 640;
  params.height = 480;
  for (int i = 0; i < rounds; ++i) {
    const double t = WallMs();
    std::vector<uint8_t> rgb = RenderScene(scene, 640, 480);
    std::vector<uint8_t> raw = EncodeRawFrame(rgb.data(), params);
    best = std::min(best, WallMs() - t);
    if (raw.empty()) Fail("no raw frame");
  }
  return best;
}

}  // namespace

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
  Sandbox sandbox;
  const std::string tmp = sandbox.File("tmp");
  if (!sandbox.ready() || !std::filesystem::create_directory(tmp)) Fail("no sandbox");
  sandbox.env().Set("QT_QPA_PLATFORM", "offscreen");
  if (std::getenv("XDG_RUNTIME_DIR") == nullptr) sandbox.env().Set("XDG_RUNTIME_DIR", sandbox.path());
  sandbox.env().Set("TMPDIR", tmp);
  sandbox.env().Set("SNAPSRC_DSM", sandbox.File("no-dsm.so"));  // nobody to notify

  // 27 photos of the camera's largest size, each a scene of its own.
  // The source's real window, as SNAPSRC.DS installs it at load.
  InstallShellServices(QtUiServices());

  SimCamConfig config;
  for (uint32_t i = 0; i < 27; ++i) config.pictures.push_back(MakePhoto(640, 480, 1 + i));
  SimCamServer server(config);
  const double prepare_start = WallMs();
  server.PrepareFrames();
  const double prepare = WallMs() - prepare_start;
  std::string error;
  if (!server.Start(sandbox.devices() + "/simcam0", &error)) Fail(error.c_str());

  Round best;
  best.total = 1e9;
  for (int i = 0; i < rounds; ++i) {
    Round r = RunOnce();
    if (r.total < best.total) best = r;
  }
  server.Stop();

  std::printf("flow of %d pictures (best of %d rounds), enable to the last transferred picture: %.1f ms\n",
              best.pictures, rounds, best.total);
  std::printf("  enable %.1f ms, download %.1f ms, transfer %.1f ms (of which decoding %.1f ms, the rest %.1f ms)\n",
              best.enable, best.download, best.transfer, best.decode, best.transfer - best.decode);
  std::printf("  the camera's waits on the virtual clock: %llu ms, not slept\n",
              static_cast<unsigned long long>(best.waited_ms));
  std::printf("simcam: %.2f ms to render and encode a 640 x 480 frame; all %zu frames rendered once in %.1f ms "
              "before serving\n",
              RenderMs(5), config.pictures.size(), prepare);
  return 0;
}
