// Long use in one host process: the source opened, enabled (its window made),
// the camera downloaded, one picture transferred with each mechanism (native,
// memory, file), the selection saved as JPEG files and a clip, the source
// disabled and closed, again and again. Prints the process's resident memory
// and open descriptors before the first round and after every hundredth, so
// that anything a round leaves behind shows as growth. The camera's waits go
// to a virtual clock; nothing is slept.
//
//   build/bin/soak_bench [rounds]      (default 500)
#include <dirent.h>
#include <malloc.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "camera/camera_channel.h"
#include "camera/camera_commands.h"
#include "camera/download.h"
#include "camera/picture_table.h"
#include "support/sandbox.h"
#include "support/virtual_clock.h"
#include "twain/entry.h"
#include "twain/source_state.h"
#include "twain/transfer_state.h"
#include "ui/rules/save_command.h"
#include "ui/qt/ui_services.h"
#include "ui/rules/shell_services.h"

namespace {

void Fail(const char* what, int round) {
  std::fprintf(stderr, "soak_bench: %s (round %d)\n", what, round);
  std::exit(1);
}

long ResidentKiB() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6);
  }
  return -1;
}

// Bytes the heap holds for the program: growth here is a leak, growth of the
// resident size alone is the allocator keeping pages.
long HeapKiB() { return static_cast<long>(mallinfo2().uordblks / 1024); }

int OpenDescriptors() {
  int n = 0;
  if (DIR* d = opendir("/proc/self/fd")) {
    while (dirent* e = readdir(d)) n += e->d_name[0] != '.';
    closedir(d);
  }
  return n - 1;  // the listing's own
}

class QuietWindow final : public SaveWindow {
 public:
  WindowRef DialogOwner() override { return nullptr; }
  void EnableButton(MainControlId, bool) override {}
  bool LauncherMode() override { return false; }
  void ShowWaitCursor(bool) override {}
};

// One round; the files it wrote are removed before the next.
void Round(int round, const std::string& out) {
  TW_IDENTITY app{};
  app.Id = 1;
  app.ProtocolMajor = 1;
  app.ProtocolMinor = 6;
  TW_IDENTITY self{};
  self.Id = 2;
  if (SourceEntry(&app, DG_CONTROL, DAT_IDENTITY, MSG_OPENDS, &self) != TWRC_SUCCESS) Fail("open", round);
  TW_USERINTERFACE ui{1, 0, nullptr};
  if (SourceEntry(&app, DG_CONTROL, DAT_USERINTERFACE, MSG_ENABLEDS, &ui) != TWRC_SUCCESS) Fail("enable", round);
  if (!OpenCamera() || !DownloadPictures(nullptr)) Fail("download", round);
  if (StartTransferBatch() < 3) Fail("batch", round);

  TW_HANDLE dib = nullptr;
  if (SourceEntry(&app, DG_IMAGE, DAT_IMAGENATIVEXFER, MSG_GET, &dib) != TWRC_XFERDONE) Fail("native", round);
  std::free(dib);
  TW_PENDINGXFERS pending{};
  SourceEntry(&app, DG_CONTROL, DAT_PENDINGXFERS, MSG_ENDXFER, &pending);

  std::vector<uint8_t> strip(65535);
  TW_UINT16 rc;
  do {
    TW_IMAGEMEMXFER xfer{};
    xfer.Memory = {TWMF_APPOWNS | TWMF_POINTER, static_cast<TW_UINT32>(strip.size()), strip.data()};
    rc = SourceEntry(&app, DG_IMAGE, DAT_IMAGEMEMXFER, MSG_GET, &xfer);
  } while (rc == TWRC_SUCCESS);
  if (rc != TWRC_XFERDONE) Fail("memory", round);
  SourceEntry(&app, DG_CONTROL, DAT_PENDINGXFERS, MSG_ENDXFER, &pending);

  TW_SETUPFILEXFER setup{};
  std::snprintf(setup.FileName, sizeof setup.FileName, "%s/transfer.bmp", out.c_str());
  if (SourceEntry(&app, DG_CONTROL, DAT_SETUPFILEXFER, MSG_SET, &setup) != TWRC_SUCCESS) Fail("setup", round);
  if (SourceEntry(&app, DG_IMAGE, DAT_IMAGEFILEXFER, MSG_GET, nullptr) != TWRC_XFERDONE) Fail("file", round);
  SourceEntry(&app, DG_CONTROL, DAT_PENDINGXFERS, MSG_RESET, &pending);

  QuietWindow window;
  SaveSelectedPictures(window);
  for (const char* name : {"photo001.jpg", "photo003.jpg", "video001.avi", "transfer.bmp"}) {
    if (!std::filesystem::exists(out + "/" + name)) Fail(name, round);
  }

  SourceEntry(&app, DG_CONTROL, DAT_USERINTERFACE, MSG_DISABLEDS, &ui);
  SourceEntry(&app, DG_CONTROL, DAT_IDENTITY, MSG_CLOSEDS, &self);
  std::vector<std::filesystem::path> written;
  for (const auto& entry : std::filesystem::directory_iterator(out)) written.push_back(entry.path());
  for (const auto& path : written) std::filesystem::remove(path);
}

}  // namespace

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 500;
  Sandbox sandbox;
  const std::string tmp = sandbox.File("tmp");
  const std::string out = sandbox.File("out");
  if (!sandbox.ready() || !std::filesystem::create_directory(tmp) || !std::filesystem::create_directory(out)) {
    Fail("no sandbox", 0);
  }
  sandbox.env().Set("QT_QPA_PLATFORM", "offscreen");
  sandbox.env().Set("QT_LOGGING_RULES", "*.warning=false");  // the offscreen platform's remarks on every window
  if (std::getenv("XDG_RUNTIME_DIR") == nullptr) sandbox.env().Set("XDG_RUNTIME_DIR", sandbox.path());
  sandbox.env().Set("TMPDIR", tmp);
  sandbox.env().Set("SNAPSRC_DSM", sandbox.File("no-dsm.so"));  // nobody to notify
  sandbox.env().Set("SNAPSRC_SAVE_AS", out + "/photo.jpg");
  InstallShellServices(QtUiServices());

  // Three photos and a clip of four frames: every transfer, a JPEG and an AVI.
  // The camera is the simcam daemon, so that only the host process is
  // measured, not a camera keeping its own log of every request.
  const std::string simcam = std::string(SNAPSRC_BIN_DIR) + "/simcam";
  int ready[2];
  if (pipe(ready) != 0) Fail("pipe", 0);
  const pid_t camera = fork();
  if (camera == 0) {
    dup2(ready[1], 1);
    close(ready[0]);
    close(ready[1]);
    execl(simcam.c_str(), "simcam", "--devices", sandbox.devices().c_str(), "--photo", "320x240,seed=1", "--photo",
          "320x240,seed=2", "--photo", "320x240,seed=3", "--clip", "160x120,frames=4", static_cast<char*>(nullptr));
    _exit(127);
  }
  close(ready[1]);
  char line[256] = {};
  FILE* said = fdopen(ready[0], "r");
  if (said == nullptr || std::fgets(line, sizeof line, said) == nullptr || std::strstr(line, "listening") == nullptr) {
    Fail("simcam did not start", 0);
  }
  std::fclose(said);

  // The first round loads what stays loaded (Qt's platform, fonts, the
  // imaging library's code): the start is counted after it.
  Round(0, out);
  sandbox.clock().waits.clear();  // the waits are counted, and kept, for tests
  const long rss_start = ResidentKiB();
  const int fds_start = OpenDescriptors();
  const long heap_start = HeapKiB();
  std::printf("round %5d: resident %6ld KiB, heap in use %6ld KiB, descriptors %3d\n", 1, rss_start, heap_start,
              fds_start);
  for (int round = 1; round < rounds; ++round) {
    Round(round, out);
    sandbox.clock().waits.clear();
    if ((round + 1) % 100 == 0 || round + 1 == rounds) {
      std::printf("round %5d: resident %6ld KiB, heap in use %6ld KiB, descriptors %3d\n", round + 1, ResidentKiB(),
                  HeapKiB(), OpenDescriptors());
      std::fflush(stdout);
    }
  }
  const long rss_end = ResidentKiB();
  const int fds_end = OpenDescriptors();
  const long heap_end = HeapKiB();
  kill(camera, SIGTERM);
  waitpid(camera, nullptr, 0);
  std::printf("%d rounds of open, download, three transfers, save, close in one process: resident %+ld KiB, "
              "heap in use %+ld KiB, descriptors %+d\n",
              rounds, rss_end - rss_start, heap_end - heap_start, fds_end - fds_start);
  return 0;
}
