// simcam: the virtual camera as a daemon. Everything it does lives in the
// simcam library; this is option handling, the image folder and the wait.
#include <sys/stat.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

#include "image_folder.h"
#include "sim_options.h"
#include "simcam.h"

namespace {

std::string DevicesDirectory(const SimCamOptions& options) {
  if (!options.devices_dir.empty()) return options.devices_dir;
  const char* env = std::getenv("SNAPSRC_DEVICES");
  return env != nullptr && *env != '\0' ? env : "/run/snapsrc";
}

}  // namespace

int main(int argc, char** argv) {
  SimCamOptions options;
  std::string error;
  if (!ParseSimCommandLine(argc, argv, options, &error)) {
    std::fprintf(stderr, "simcam: %s (see simcam --help)\n", error.c_str());
    return 2;
  }
  if (options.help) {
    // In one write: a reader that stops at the first line it wants (grep -q)
    // must not leave the rest to meet a closed pipe.
    static char whole[1 << 16];
    std::setvbuf(stdout, whole, _IOFBF, sizeof whole);
    std::fputs(SimCamUsage().c_str(), stdout);
    return 0;
  }
  if (options.version) {
    std::puts("simcam (snapsrc) " SNAPSRC_VERSION);
    return 0;
  }
  FinishSimPictures(options);
  for (const std::string& folder : options.folders) {
    std::vector<std::string> skipped;
    int n = LoadImageFolder(folder, options.folder_width, options.folder_height, options.camera.pictures, &skipped);
    for (const std::string& name : skipped) std::fprintf(stderr, "simcam: %s/%s is not an image Qt reads\n", folder.c_str(), name.c_str());
    if (n == 0) std::fprintf(stderr, "simcam: no images in %s\n", folder.c_str());
  }

  const std::string dir = DevicesDirectory(options);
  mkdir(dir.c_str(), 0755);  // fine when it exists
  const std::string path = dir + "/" + options.socket_name;

  // The signals are waited for below, not handled asynchronously; block them
  // before the server starts its threads so they all inherit the mask.
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGINT);
  sigaddset(&signals, SIGTERM);
  sigaddset(&signals, SIGHUP);
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);

  const std::size_t picture_total = options.camera.pictures.size();
  const int tcp_port = options.tcp_port;
  const std::string trace_path = options.trace_path;
  const std::string name = options.camera.friendly_name;
  SimCamServer server(std::move(options.camera));
  // Rendered before the socket appears, so no download ever waits on a scene.
  server.PrepareFrames();
  if (!trace_path.empty() && !server.TraceRequestsTo(trace_path)) {
    std::fprintf(stderr, "simcam: cannot write the trace %s: %s\n", trace_path.c_str(), std::strerror(errno));
    return 1;
  }
  if (!server.Start(path, &error, tcp_port)) {
    const int why = errno;
    std::fprintf(stderr, "simcam: cannot listen: %s\n", error.c_str());
    if (why == EADDRINUSE && error.compare(0, path.size(), path) == 0) {
      std::fprintf(stderr, "simcam: another camera serves %s; give this one another name with --socket NAME\n",
                   path.c_str());
    } else if (why == EADDRINUSE) {
      std::fprintf(stderr, "simcam: the port is taken; choose another with --tcp PORT\n");
    } else {
      std::fprintf(stderr, "simcam: choose a device directory you may write with --devices DIR or SNAPSRC_DEVICES\n");
      std::fprintf(stderr, "simcam: (only root and the members of the system folder's group serve cameras in it)\n");
    }
    return 1;
  }
  std::printf("simcam: \"%s\" with %zu picture%s listening on %s\n", name.c_str(), picture_total,
              picture_total == 1 ? "" : "s", path.c_str());
  if (server.loopback_port() >= 0) std::printf("simcam: and on 127.0.0.1:%d\n", server.loopback_port());
  std::fflush(stdout);

  for (;;) {
    timespec tick{0, 200 * 1000 * 1000};
    int sig = sigtimedwait(&signals, nullptr, &tick);
    if (sig > 0) break;
    if (server.Gone()) {
      std::printf("simcam: the camera went away\n");
      break;
    }
  }
  server.Stop();
  return 0;
}
