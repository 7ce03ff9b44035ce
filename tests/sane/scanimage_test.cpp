// SANE's own scanimage against the built backend and a simcam daemon, with
// nothing of ours in between: a private SANE configuration names the
// backend, the dll backend finds it on the library path, and the pictures
// are checked against the data source's own decoding of the same camera.
#include <gtest/gtest.h>

#include <QImage>
#include <arpa/inet.h>
#include <dirent.h>
#include <fcntl.h>
#include <grp.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sched.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "camera/camera_channel.h"
#include "camera/camera_commands.h"
#include "camera/decoding.h"
#include "camera/download.h"
#include "camera/imaging_library.h"
#include "camera/picture_store.h"
#include "camera/picture_table.h"
#include "camera/camera_process_state.h"
#include "camera/settings.h"
#include "platform/memory.h"
#include "support/sandbox.h"

namespace {

const std::string kBinDir = SNAPSRC_BIN_DIR;
constexpr char kScanimage[] = "/usr/bin/scanimage";
constexpr char kSaned[] = "/usr/sbin/saned";

struct ScanRun {
  int exit_code = -1;
  std::string out;
  std::string err;
  std::chrono::steady_clock::time_point interrupted_at;
  std::chrono::steady_clock::time_point ended_at;
};

std::string Slurp(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

std::vector<std::string> Entries(const std::string& dir) {
  std::vector<std::string> names;
  if (DIR* d = opendir(dir.c_str())) {
    while (dirent* e = readdir(d)) {
      if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0) names.emplace_back(e->d_name);
    }
    closedir(d);
  }
  return names;
}

// A binary PPM (what scanimage writes for --format=pnm) as top-down RGB.
struct Picture {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgb;
};

Picture ReadPpm(const std::string& path) {
  Picture p;
  const std::string data = Slurp(path);
  std::istringstream in(data);
  std::string magic;
  int maxval = 0;
  in >> magic;
  // scanimage writes a comment line after the magic.
  while (in >> std::ws && in.peek() == '#') {
    std::string comment;
    std::getline(in, comment);
  }
  in >> p.width >> p.height >> maxval;
  in.get();
  if (magic != "P6" || maxval != 255) return {};
  const std::size_t bytes = static_cast<std::size_t>(p.width) * p.height * 3;
  const std::size_t at = static_cast<std::size_t>(in.tellg());
  if (data.size() < at + bytes) return {};
  p.rgb.assign(data.begin() + static_cast<std::ptrdiff_t>(at), data.begin() + static_cast<std::ptrdiff_t>(at + bytes));
  return p;
}

// Bounds on a scanimage run, so that a backend that never ends a batch fails
// the test instead of filling the disk: more than `max_files` files named
// `prefix`, or `seconds`, and scanimage is killed. With `interrupt_after`, it
// gets `signal` once that many files exist.
struct Guard {
  std::string prefix = "out";
  int max_files = 50;
  int seconds = 60;
  int interrupt_after = 0;
  int signal = SIGINT;
};

double MeanLevel(const Picture& p) {
  double sum = 0;
  for (uint8_t v : p.rgb) sum += v;
  return p.rgb.empty() ? 0 : sum / static_cast<double>(p.rgb.size());
}

class ScanimageTest : public ::testing::Test, public Sandbox {
 protected:
  void SetUp() override {
    ASSERT_TRUE(ready());
    devices_ = devices();
    config_ = Folder("sane.d");
    tmp_ = Folder("tmp");
    for (const std::string& d : {config_, tmp_}) ASSERT_NE(d, "");
    // Only our backend, and none of the machine's configuration.
    WriteTextFile(config_ + "/dll.conf", "snapsrc\n");
    registry_ = dir_.File("registry.reg");
    WriteTextFile(registry_, "REGEDIT4\n");
    library_path_ = kBinDir;
    tmpdir_ = tmp_;
  }

  void TearDown() override {
    StopCamera();
    // Whatever happened, the backend left nothing in the temporary directory.
    EXPECT_EQ(Entries(tmp_), std::vector<std::string>{});
  }

  // In a child about to run a program: the user set in `user_`, if any.
  void BecomeTheUser() const {
    if (!user_.has_value()) return;
    if (setgroups(user_->groups.size(), user_->groups.data()) != 0 || setgid(user_->gid) != 0 ||
        setuid(user_->uid) != 0) {
      _exit(125);
    }
  }

  // Starts simcam serving `socket` ("simcam0") with `args` and waits until it listens.
  void StartCamera(std::vector<std::string> args, const std::string& socket = "simcam0") {
    std::vector<std::string> argv = {kBinDir + "/simcam", "--devices", devices_, "--socket", socket};
    argv.insert(argv.end(), args.begin(), args.end());
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    const pid_t simcam = fork();
    if (simcam == 0) {
      dup2(fds[1], 1);
      close(fds[0]);
      close(fds[1]);
      BecomeTheUser();
      std::vector<char*> v;
      for (std::string& a : argv) v.push_back(a.data());
      v.push_back(nullptr);
      execv(v[0], v.data());
      _exit(127);
    }
    close(fds[1]);
    cameras_.push_back(simcam);
    FILE* out = fdopen(fds[0], "r");
    char line[512] = {};
    ASSERT_NE(std::fgets(line, sizeof line, out), nullptr);
    fclose(out);
    ASSERT_NE(std::strstr(line, "listening on"), nullptr) << line;
  }

  void StopCamera() {
    for (pid_t simcam : cameras_) {
      kill(simcam, SIGTERM);
      waitpid(simcam, nullptr, 0);
    }
    cameras_.clear();
  }

  // Whole files of the test's folder whose names begin with `prefix`
  // (scanimage writes each page as NAME.part and renames it when complete).
  int FilesNamed(const std::string& prefix) {
    int n = 0;
    for (const std::string& name : Entries(dir_.path())) {
      const bool part = name.size() > 5 && name.compare(name.size() - 5, 5, ".part") == 0;
      n += name.rfind(prefix, 0) == 0 && !part;
    }
    return n;
  }

  // Starts scanimage with its output in `out` and `err`.
  pid_t SpawnScanimage(std::vector<std::string> args, const std::string& out, const std::string& err) {
    std::vector<std::string> argv = {kScanimage};
    argv.insert(argv.end(), args.begin(), args.end());
    pid_t pid = fork();
    if (pid == 0) {
      freopen(out.c_str(), "w", stdout);
      freopen(err.c_str(), "w", stderr);
      if (chdir(dir_.path().c_str()) != 0) _exit(126);
      setenv("SANE_CONFIG_DIR", config_.c_str(), 1);
      setenv("LD_LIBRARY_PATH", library_path_.c_str(), 1);
      if (devices_from_config_) {
        unsetenv("SNAPSRC_DEVICES");
      } else {
        setenv("SNAPSRC_DEVICES", devices_.c_str(), 1);
      }
      setenv("SNAPSRC_REGISTRY", registry_.c_str(), 1);
      setenv("TMPDIR", tmpdir_.c_str(), 1);
      setenv("SANE_DEBUG_SNAPSRC", "1", 1);
      unsetenv("SNAPSRC_UNATTENDED");
#ifdef SNAPSRC_SANITIZER_PRELOAD
      setenv("LD_PRELOAD", SNAPSRC_SANITIZER_PRELOAD, 1);
      // What scanimage and libsane keep until exit is theirs; the backend's
      // own leaks are looked for in-process (sane_entry_test).
      setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
#endif
      BecomeTheUser();
      std::vector<char*> v;
      for (std::string& a : argv) v.push_back(a.data());
      v.push_back(nullptr);
      execv(v[0], v.data());
      _exit(127);
    }
    return pid;
  }

  // Runs scanimage. Whatever the backend does, the run ends (see Guard).
  ScanRun Scanimage(std::vector<std::string> args, const Guard& guard = {}) {
    const std::string out = dir_.File("stdout");
    const std::string err = dir_.File("stderr");
    const pid_t pid = SpawnScanimage(std::move(args), out, err);
    const auto begun = std::chrono::steady_clock::now();
    int status = 0;
    bool interrupted = false;
    ScanRun run;
    while (waitpid(pid, &status, WNOHANG) == 0) {
      const int files = FilesNamed(guard.prefix);
      const auto elapsed = std::chrono::steady_clock::now() - begun;
      if (files > guard.max_files || elapsed > std::chrono::seconds(guard.seconds)) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
        ADD_FAILURE() << "scanimage ran away: " << files << " files after "
                      << std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count() << " ms";
        break;
      }
      if (guard.interrupt_after > 0 && !interrupted && files >= guard.interrupt_after) {
        kill(pid, guard.signal);
        interrupted = true;
        run.interrupted_at = std::chrono::steady_clock::now();
      }
      usleep(5000);
    }
    run.ended_at = std::chrono::steady_clock::now();
    run.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    run.out = Slurp(out);
    run.err = Slurp(err);
    return run;
  }

  std::string devices_, config_, tmp_, registry_, library_path_;
  std::string tmpdir_;  // what scanimage gets as TMPDIR
  std::vector<pid_t> cameras_;
  // Who the programs started from here run as (needs root); unset: the test's user.
  struct User {
    uid_t uid;
    gid_t gid;
    std::vector<gid_t> groups;
  };
  std::optional<User> user_;
  bool devices_from_config_ = false;
};

// SANE's net backend always calls on the sane-port (6566), which a machine
// may already serve. The test takes a network of its own instead, where that
// port is surely free: a new network namespace (in a user namespace of its
// own when not root) with its loopback up. Empty when that worked, else why.
std::string TakeAPrivateLoopback() {
  const uid_t uid = geteuid();
  const gid_t gid = getegid();
  if (uid == 0 ? unshare(CLONE_NEWNET) != 0 : unshare(CLONE_NEWUSER | CLONE_NEWNET) != 0)
    return std::string("no network namespace: ") + std::strerror(errno);
  if (uid != 0) {
    WriteTextFile("/proc/self/setgroups", "deny");
    WriteTextFile("/proc/self/uid_map", std::to_string(uid) + " " + std::to_string(uid) + " 1\n");
    WriteTextFile("/proc/self/gid_map", std::to_string(gid) + " " + std::to_string(gid) + " 1\n");
  }
  const int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  ifreq loopback{};
  std::strcpy(loopback.ifr_name, "lo");
  const bool up = fd >= 0 && ioctl(fd, SIOCGIFFLAGS, &loopback) == 0 &&
                  (loopback.ifr_flags |= IFF_UP, ioctl(fd, SIOCSIFFLAGS, &loopback) == 0);
  const std::string why = up ? "" : std::string("the private loopback stays down: ") + std::strerror(errno);
  if (fd >= 0) close(fd);
  return why;
}

// True once something accepts connections on 127.0.0.1:`port`.
bool Listening(int port) {
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  const bool answered = fd >= 0 && connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
  if (fd >= 0) close(fd);
  return answered;
}

// The camera's item as the data source transfers it: downloaded by the
// camera layer in this process from the sandbox's cameras into a store of its
// own, decoded and enlarged as a transfer does.
Picture SourceTransfer(Sandbox& sandbox, int item, bool enlarge) {
  sandbox.TemporaryFolder("source-store");
  ResetCameraProcessState();
  Picture p;
  if (!CreatePictureStore()) return p;
  LoadImagingLibraryFrom(kBinDir);
  if (OpenCamera() && DownloadPictures(nullptr)) {
    camera_state.enlarge_photos = enlarge ? 1 : 0;
    picture_table.current_picture = FindItem(item, nullptr);
    void* bitmap = UpscalePicture(DecodeCurrentPicture());
    if (bitmap != nullptr) {
      p.width = BitmapWidth(bitmap);
      p.height = BitmapHeight(bitmap);
      const auto* pixels = static_cast<const uint8_t*>(bitmap) + kBitmapHeaderSize;
      for (int y = p.height - 1; y >= 0; --y) {
        const uint8_t* row = pixels + static_cast<std::size_t>(y) * p.width * 3;
        for (int x = 0; x < p.width; ++x) p.rgb.insert(p.rgb.end(), {row[x * 3 + 2], row[x * 3 + 1], row[x * 3]});
      }
      FreeBlock(bitmap);
    }
  }
  UnloadImagingLibrary();
  DeletePictureStore();
  return p;
}

TEST_F(ScanimageTest, ListsTheCameraByItsName) {
  StartCamera({"--name", "KX3300A Pocket Camera", "--photo", "160x120"});
  // The device directory as an installation names it, in snapsrc.conf.
  WriteTextFile(config_ + "/snapsrc.conf", "# test\ndevices " + devices_ + "\n");
  devices_from_config_ = true;
  const ScanRun run = Scanimage({"-L"});
  EXPECT_EQ(run.exit_code, 0) << run.err;
  EXPECT_NE(run.out.find("device `snapsrc:simcam0' is a KX3300A Pocket Camera still camera"), std::string::npos)
      << run.out;
}

TEST_F(ScanimageTest, AnInstallIsFoundThroughItsDllDEntry) {
  const std::string dest = dir_.File("dest");
  const pid_t pid = fork();
  if (pid == 0) {
    setenv("DESTDIR", dest.c_str(), 1);
    freopen("/dev/null", "w", stdout);
    execl(SNAPSRC_CMAKE, SNAPSRC_CMAKE, "--install", SNAPSRC_BUILD_DIR, "--component", "sane",
          static_cast<char*>(nullptr));
    _exit(127);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  const std::string backends = dest + SNAPSRC_SANE_BACKEND_DIR;
  const std::string configuration = dest + SNAPSRC_SANE_CONFIG_DIR;
  EXPECT_TRUE(std::filesystem::is_regular_file(backends + "/libsane-snapsrc.so.1"));
  EXPECT_TRUE(std::filesystem::is_regular_file(configuration + "/snapsrc.conf"));

  // That configuration folder as it was installed: no dll.conf naming the
  // backend, only its dll.d entry.
  StartCamera({"--photo", "160x120"});
  config_ = configuration;
  library_path_ = backends;
  const ScanRun run = Scanimage({"-L"});
  EXPECT_EQ(run.exit_code, 0) << run.err;
  EXPECT_NE(run.out.find("device `snapsrc:simcam0' is a KX3300A Digital Camera still camera"), std::string::npos)
      << run.out;
}

TEST_F(ScanimageTest, PictureThreeIsWhatTheSourceTransfers) {
  StartCamera({"--photo", "160x120", "--clip", "176x144,frames=2", "--photo", "352x288", "--photo", "320x240"});
  const ScanRun run = Scanimage({"-d", "snapsrc:simcam0", "--picture", "3", "--format=png", "-o", dir_.File("3.png")});
  ASSERT_EQ(run.exit_code, 0) << run.err;

  const Picture expected = SourceTransfer(*this, 2, false);
  ASSERT_EQ(expected.width, 352);
  ASSERT_EQ(expected.height, 288);
  QImage png(QString::fromStdString(dir_.File("3.png")), "PNG");
  ASSERT_FALSE(png.isNull());
  png = png.convertToFormat(QImage::Format_RGB888);
  ASSERT_EQ(png.width(), expected.width);
  ASSERT_EQ(png.height(), expected.height);
  int differing = 0;
  for (int y = 0; y < png.height(); ++y) {
    const uint8_t* line = png.constScanLine(y);
    differing += std::memcmp(line, expected.rgb.data() + static_cast<std::size_t>(y) * expected.width * 3,
                             static_cast<std::size_t>(expected.width) * 3) != 0;
  }
  EXPECT_EQ(differing, 0) << "rows that differ";
}

TEST_F(ScanimageTest, EveryBatchEndsWithOneFilePerPicture) {
  // Two photos and a clip of three frames: three items.
  StartCamera({"--photo", "160x120", "--clip", "88x72,frames=3", "--photo", "176x144"});
  struct Case {
    const char* what;
    std::vector<std::string> choice;
    std::vector<int> widths;  // of the pages, in order
  };
  const Case cases[] = {
      {"the default source", {}, {160}},
      {"the flatbed's chosen picture", {"--source", "Flatbed", "--picture", "3"}, {176}},
      {"the feeder", {"--source", "Automatic Document Feeder"}, {160, 88, 176}},
      {"batch-all, the feeder's older name", {"--batch-all=yes"}, {160, 88, 176}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::string> args = {"-d", "snapsrc:simcam0"};
    args.insert(args.end(), c.choice.begin(), c.choice.end());
    args.insert(args.end(), {"--format=pnm", "--batch=" + dir_.File("page%d.pnm")});
    Guard guard;
    guard.prefix = "page";
    guard.max_files = 10;
    const ScanRun run = Scanimage(args, guard);
    EXPECT_EQ(run.exit_code, 0) << run.err;
    EXPECT_EQ(FilesNamed("page"), static_cast<int>(c.widths.size())) << run.err;
    for (std::size_t page = 1; page <= c.widths.size(); ++page) {
      EXPECT_EQ(ReadPpm(dir_.File("page" + std::to_string(page) + ".pnm")).width, c.widths[page - 1]) << page;
    }
    for (const std::string& name : Entries(dir_.path())) {
      if (name.rfind("page", 0) == 0) std::filesystem::remove(dir_.File(name));
    }
  }
}

TEST_F(ScanimageTest, AnInterruptStopsAFeederBatchAndLeavesNoStore) {
  // Enough pictures that the batch would go on for seconds after the second.
  std::vector<std::string> camera;
  for (int i = 0; i < 30; ++i) camera.insert(camera.end(), {"--photo", "88x72"});
  StartCamera(camera);
  // scanimage's first Ctrl+C, or a SIGTERM, asks the backend to stop.
  for (int signal : {SIGINT, SIGTERM}) {
    SCOPED_TRACE(signal);
    Guard guard;
    guard.prefix = "page";
    guard.interrupt_after = 2;
    guard.signal = signal;
    const ScanRun run = Scanimage({"-d", "snapsrc:simcam0", "--source", "Automatic Document Feeder",
                                   "--format=pnm", "--batch=" + dir_.File("page%d.pnm")},
                                  guard);
    EXPECT_LT(run.exit_code, 128) << "crashed: " << run.err;
    EXPECT_LT(run.ended_at - run.interrupted_at, std::chrono::seconds(2)) << run.err;
    EXPECT_LE(FilesNamed("page"), 3) << run.err;
    EXPECT_EQ(Entries(tmp_), std::vector<std::string>{}) << "the picture store is gone";
    for (const std::string& name : Entries(dir_.path())) {
      if (name.rfind("page", 0) == 0) std::filesystem::remove(dir_.File(name));
    }
  }
}

TEST_F(ScanimageTest, OptionsChangeThePicture) {
  StartCamera({"--photo", "352x288", "--photo", "176x144"});
  const ScanRun plain = Scanimage({"-d", "snapsrc:simcam0", "--format=pnm", "-o", dir_.File("plain.pnm")});
  ASSERT_EQ(plain.exit_code, 0) << plain.err;
  const ScanRun bright = Scanimage(
      {"-d", "snapsrc:simcam0", "--brightness", "150", "--format=pnm", "-o", dir_.File("bright.pnm")});
  ASSERT_EQ(bright.exit_code, 0) << bright.err;
  const ScanRun large = Scanimage(
      {"-d", "snapsrc:simcam0", "--enlarge=yes", "--format=pnm", "-o", dir_.File("large.pnm")});
  ASSERT_EQ(large.exit_code, 0) << large.err;
  const ScanRun thumb = Scanimage({"-d", "snapsrc:simcam0", "--picture", "2", "--preview=yes", "--format=pnm", "-o",
                               dir_.File("thumb.pnm")});
  ASSERT_EQ(thumb.exit_code, 0) << thumb.err;

  const Picture p = ReadPpm(dir_.File("plain.pnm"));
  const Picture b = ReadPpm(dir_.File("bright.pnm"));
  const Picture l = ReadPpm(dir_.File("large.pnm"));
  const Picture t = ReadPpm(dir_.File("thumb.pnm"));
  EXPECT_EQ(p.width, 352);
  EXPECT_EQ(p.height, 288);
  EXPECT_EQ(b.width, 352);
  EXPECT_GT(MeanLevel(b), MeanLevel(p) + 10);
  EXPECT_EQ(l.width, 640);
  EXPECT_EQ(l.height, 480);
  EXPECT_EQ(t.width, 80);
  EXPECT_EQ(t.height, 60);
}

TEST_F(ScanimageTest, TroublesComeBackAsClearStatuses) {
  struct Case {
    const char* what;
    std::vector<std::string> camera;  // empty: no camera at all
    std::vector<std::string> scan;
    bool without_library;
    bool without_tmpdir;
    const char* message;
    const char* explained;  // the backend's line under SANE_DEBUG_SNAPSRC
    int files;              // with the batch
  };
  const Case cases[] = {
      {"no such camera", {}, {"-d", "snapsrc:simcam0"}, false, false, "failed: Error during device I/O",
       "[snapsrc] simcam0 is not a camera that answers", 0},
      {"not a usable camera", {"--presence", "1"}, {"-d", "snapsrc:simcam0"}, false, false,
       "failed: Error during device I/O", "[snapsrc] simcam0 is not a camera that answers", 0},
      {"no pictures", {"--pictures", "none"}, {"-d", "snapsrc:simcam0"}, false, false,
       "Document feeder out of documents", "", 0},
      {"no imaging library", {"--photo", "160x120"}, {"-d", "snapsrc:simcam0"}, true, false,
       "failed: Error during device I/O", "[snapsrc] the imaging library KX3300_IP.DLL is missing", 0},
      {"no temporary directory", {"--photo", "160x120"}, {"-d", "snapsrc:simcam0"}, false, true,
       "sane_start: Access to resource has been denied", "[snapsrc] no private folder for the pictures", 0},
      {"unplugged during the batch",
       {"--photo", "160x120", "--photo", "160x120", "--photo", "160x120", "--gone-after", "2"},
       {"-d", "snapsrc:simcam0", "--batch-all=yes"}, false, false, "Batch terminated, 1 page scanned",
       "[snapsrc] the camera went away while its picture 2 was read", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (!c.camera.empty()) StartCamera(c.camera);
    if (c.without_library) {
      // The backend alone in a folder: no imaging library beside it.
      const std::string lonely = dir_.File("lonely");
      std::filesystem::create_directory(lonely);
      std::filesystem::copy_file(kBinDir + "/libsane-snapsrc.so.1", lonely + "/libsane-snapsrc.so.1",
                                 std::filesystem::copy_options::overwrite_existing);
      library_path_ = lonely;
    }
    if (c.without_tmpdir) tmpdir_ = dir_.File("missing/tmp");
    std::vector<std::string> args = c.scan;
    args.insert(args.end(), {"--format=pnm", "--batch=" + dir_.File("trouble%d.pnm")});
    const ScanRun run = Scanimage(args);
    EXPECT_LT(run.exit_code, 128) << "crashed: " << run.err;
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    EXPECT_NE(run.err.find(c.explained), std::string::npos) << run.err;
    int files = 0;
    for (const std::string& name : Entries(dir_.path())) files += name.rfind("trouble", 0) == 0;
    EXPECT_EQ(files, c.files);
    EXPECT_EQ(Entries(tmp_), std::vector<std::string>{});
    for (const std::string& name : Entries(dir_.path())) {
      if (name.rfind("trouble", 0) == 0) std::filesystem::remove(dir_.File(name));
    }
    StopCamera();
    library_path_ = kBinDir;
    tmpdir_ = tmp_;
  }
}

TEST_F(ScanimageTest, TwoScansOfOneCameraNeverGetEachOthersPicture) {
  // Four photos of one size, so a picture of the other scan would pass any
  // size check; only its pixels tell. One camera per overlap, all served at
  // once, so the sixteen overlaps take the time of the longest.
  constexpr int kOverlaps = 16;  // 0 to 3 s in steps of 0.2 s
  const std::vector<std::string> photos = {"--photo", "320x240,seed=11", "--photo", "320x240,seed=12",
                                           "--photo", "320x240,seed=13", "--photo", "320x240,seed=14"};
  for (int step = 0; step < kOverlaps; ++step) StartCamera(photos, "simcam" + std::to_string(step));
  auto args = [&](int step, int picture, const std::string& file) {
    return std::vector<std::string>{"-d", "snapsrc:simcam" + std::to_string(step), "--picture",
                                    std::to_string(picture), "--format=pnm", "-o", file};
  };
  // Each picture scanned alone is what the overlapping scans must get.
  const std::string first_alone = dir_.File("alone1.pnm");
  const std::string fourth_alone = dir_.File("alone4.pnm");
  ASSERT_EQ(Scanimage(args(0, 1, first_alone)).exit_code, 0);
  ASSERT_EQ(Scanimage(args(0, 4, fourth_alone)).exit_code, 0);
  const std::string expected[2] = {Slurp(first_alone), Slurp(fourth_alone)};
  ASSERT_FALSE(expected[0].empty());
  ASSERT_NE(expected[0], expected[1]);

  // Scan 0 asks for picture 1 at once, scan 1 for picture 4 after the step's
  // delay; the starts are interleaved by time, every camera its own pair.
  struct Run {
    int step, scan;
    pid_t pid = -1;
    std::string file, err;
  };
  std::vector<Run> runs;
  for (int step = 0; step < kOverlaps; ++step) {
    for (int scan = 0; scan < 2; ++scan) {
      const std::string tag = std::to_string(step) + "-" + std::to_string(scan);
      runs.push_back({step, scan, -1, dir_.File("overlap" + tag + ".pnm"), dir_.File("overlap" + tag + ".err")});
    }
  }
  std::vector<std::pair<int, Run*>> starts;  // (ms, run)
  for (Run& r : runs) starts.push_back({r.scan == 0 ? 0 : r.step * 200, &r});
  std::stable_sort(starts.begin(), starts.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  const auto begun = std::chrono::steady_clock::now();
  for (auto& [ms, r] : starts) {
    std::this_thread::sleep_until(begun + std::chrono::milliseconds(ms));
    r->pid = SpawnScanimage(args(r->step, r->scan == 0 ? 1 : 4, r->file), dir_.File("overlap.out"), r->err);
  }
  int refused = 0;
  std::vector<int> delivered(kOverlaps, 0);
  for (Run& r : runs) {
    SCOPED_TRACE("overlap " + std::to_string(r.step * 200) + " ms, scan " + std::to_string(r.scan));
    int status = 0;
    waitpid(r.pid, &status, 0);
    const std::string err = Slurp(r.err);
    ASSERT_TRUE(WIFEXITED(status)) << "crashed: " << err;
    if (WEXITSTATUS(status) == 0) {
      EXPECT_EQ(Slurp(r.file), expected[r.scan]) << "a picture that is not its own";
      ++delivered[r.step];
    } else {
      EXPECT_NE(err.find("Device busy"), std::string::npos) << err;
      ++refused;
    }
  }
  // Both outcomes were met: some scans overlapped, some did not.
  EXPECT_GT(refused, 0);
  EXPECT_GT(std::count(delivered.begin(), delivered.end(), 2), 0);
}

TEST_F(ScanimageTest, TheSourcesDownloadAndAScanTakeTurns) {
  std::vector<std::string> camera;
  for (int i = 0; i < 12; ++i) camera.insert(camera.end(), {"--photo", "176x144,seed=" + std::to_string(20 + i)});
  StartCamera(camera);
  ASSERT_NE(TemporaryFolder("source-store"), "");
  ResetCameraProcessState();
  ASSERT_TRUE(CreatePictureStore());

  // The source's download holds the camera: a scan is refused, and the
  // download goes on with every picture.
  OpenFailure failure = OpenFailure::None;
  ASSERT_TRUE(OpenCamera(&failure));
  const ScanRun refused = Scanimage({"-d", "snapsrc:simcam0", "--format=pnm", "-o", dir_.File("refused.pnm")});
  EXPECT_NE(refused.exit_code, 0);
  EXPECT_NE(refused.err.find("Device busy"), std::string::npos) << refused.err;
  EXPECT_NE(refused.err.find("in use by another program"), std::string::npos) << refused.err;
  ASSERT_TRUE(DownloadPictures(nullptr));
  EXPECT_EQ(picture_table.picture_count, 12);

  // A feeder batch holds the camera: the download's open fails as a camera
  // that is not there, and the batch delivers every page.
  Guard guard;
  guard.prefix = "page";
  const pid_t batch = SpawnScanimage({"-d", "snapsrc:simcam0", "--source", "Automatic Document Feeder",
                                      "--format=pnm", "--batch=" + dir_.File("page%d.pnm")},
                                     dir_.File("batch.out"), dir_.File("batch.err"));
  while (FilesNamed("page") < 1 && waitpid(batch, nullptr, WNOHANG) == 0) usleep(2000);
  EXPECT_FALSE(OpenCamera(&failure));
  EXPECT_EQ(failure, OpenFailure::Busy);
  int status = 0;
  waitpid(batch, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << Slurp(dir_.File("batch.err"));
  EXPECT_EQ(FilesNamed("page"), 12);
  // Once the batch is over the camera is free again.
  EXPECT_TRUE(OpenCamera(&failure));
  AbandonCamera();
  DeletePictureStore();
}

TEST_F(ScanimageTest, TheDeviceFolderServesTheGroupAndNoOneElsePlantsACamera) {
  if (geteuid() != 0) GTEST_SKIP() << "running programs as other users needs root (CI runs as root)";
  // The folder exactly as the package's tmpfiles.d entry makes it.
  std::istringstream entry(Slurp(SNAPSRC_TMPFILES_ENTRY).substr(Slurp(SNAPSRC_TMPFILES_ENTRY).find("\nd ") + 1));
  std::string type, path, mode, owner, group;
  entry >> type >> path >> mode >> owner >> group;
  ASSERT_EQ(path, "/run/snapsrc");
  const ::group* found = getgrnam(group.c_str());
  if (found == nullptr) GTEST_SKIP() << "no group " << group << " on this machine (sane-utils makes it)";
  const gid_t gid = found->gr_gid;
  ASSERT_EQ(chown(devices_.c_str(), 0, gid), 0);
  ASSERT_EQ(chmod(devices_.c_str(), static_cast<mode_t>(std::stoul(mode, nullptr, 8))), 0);
  EXPECT_EQ(std::stoul(mode, nullptr, 8) & 0002, 0u) << "no world write";
  // Everything else the programs read stays readable to other users.
  for (const std::string& d : {dir_.path(), config_}) ASSERT_EQ(chmod(d.c_str(), 0755), 0);
  ASSERT_EQ(chmod(tmp_.c_str(), 01777), 0);

  // A member of the group serves the camera: its socket is the group's alone.
  constexpr uid_t kServer = 61001, kMember = 61002, kStranger = 61003;
  user_ = User{kServer, gid, {gid}};
  StartCamera({"--photo", "160x120"});
  struct stat socket_stat;
  ASSERT_EQ(stat((devices_ + "/simcam0").c_str(), &socket_stat), 0);
  EXPECT_EQ(socket_stat.st_gid, gid);
  EXPECT_EQ(socket_stat.st_mode & 0777, 0660u);

  // Another member finds it and scans.
  user_ = User{kMember, kMember, {gid}};
  const ScanRun listed = Scanimage({"-L"});
  EXPECT_NE(listed.out.find("device `snapsrc:simcam0' is a KX3300A Digital Camera"), std::string::npos)
      << listed.out << listed.err;
  const std::string out = Folder("out");
  ASSERT_NE(out, "");
  ASSERT_EQ(chmod(out.c_str(), 01777), 0);
  const ScanRun scanned = Scanimage({"-d", "snapsrc:simcam0", "--format=pnm", "-o", out + "/member.pnm"});
  EXPECT_EQ(scanned.exit_code, 0) << scanned.err;
  EXPECT_EQ(ReadPpm(out + "/member.pnm").width, 160);

  // Someone outside the group is told why there is no camera, and cannot
  // put one of their own there.
  user_ = User{kStranger, kStranger, {}};
  const ScanRun stranger = Scanimage({"-L"});
  EXPECT_EQ(stranger.out.find("snapsrc:simcam0"), std::string::npos) << stranger.out;
  EXPECT_NE(stranger.err.find("simcam0: permission denied"), std::string::npos) << stranger.err;
  const ScanRun refused = Scanimage({"-d", "snapsrc:simcam0", "--format=pnm", "-o", out + "/stranger.pnm"});
  EXPECT_NE(refused.exit_code, 0);
  EXPECT_NE(refused.err.find("Access to resource has been denied"), std::string::npos) << refused.err;
  const std::string plant_err = dir_.File("plant.err");
  const pid_t plant = fork();
  if (plant == 0) {
    freopen(plant_err.c_str(), "w", stderr);
    freopen("/dev/null", "w", stdout);
    BecomeTheUser();
    execl((kBinDir + "/simcam").c_str(), "simcam", "--devices", devices_.c_str(), "--socket", "planted",
          static_cast<char*>(nullptr));
    _exit(127);
  }
  int status = 0;
  waitpid(plant, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1);
  EXPECT_NE(Slurp(plant_err).find("Permission denied"), std::string::npos) << Slurp(plant_err);
  EXPECT_NE(access((devices_ + "/planted").c_str(), F_OK), 0);
  user_.reset();
}

TEST_F(ScanimageTest, HelpShowsEveryOptionWithItsConstraint) {
  StartCamera({"--photo", "160x120", "--photo", "176x144", "--clip", "88x72,frames=2"});
  const ScanRun run = Scanimage({"--help", "-d", "snapsrc:simcam0"});
  EXPECT_EQ(run.exit_code, 0) << run.err;
  for (const char* shown : {"--mode Color [Color]", "--source Flatbed|Automatic Document Feeder [Flatbed]",
                            "--picture 1..3", "--batch-all[=(yes|no)] [no]", "--preview[=(yes|no)] [no]",
                            "--enlarge[=(yes|no)] [no]", "--brightness 0..200% [100]", "--contrast 0..200% [100]",
                            "--quality normal|high [normal]"}) {
    EXPECT_NE(run.out.find(shown), std::string::npos) << shown << "\n" << run.out;
  }
}

// The camera on one machine, scanned from another: SANE's own daemon serves
// the backend, and the net backend reaches it. What arrives is what the
// backend delivers on the machine itself, byte for byte.
TEST_F(ScanimageTest, AFeederBatchThroughSanedIsTheSameBytesAsOnTheMachineItself) {
  if (access(kSaned, X_OK) != 0) GTEST_SKIP() << kSaned << " is not installed (sane-utils)";
  const std::string no_network = TakeAPrivateLoopback();
  if (!no_network.empty()) GTEST_SKIP() << no_network;
  StartCamera({"--photo", "160x120", "--clip", "88x72,frames=2", "--photo", "320x240"});

  // The server's configuration: our backend only, and the loopback may scan.
  WriteTextFile(config_ + "/saned.conf", "localhost\n127.0.0.1\n::1\n");
  const pid_t saned = fork();
  if (saned == 0) {
    freopen(dir_.File("saned.log").c_str(), "w", stderr);
    setenv("SANE_CONFIG_DIR", config_.c_str(), 1);
    setenv("LD_LIBRARY_PATH", library_path_.c_str(), 1);
    setenv("SNAPSRC_DEVICES", devices_.c_str(), 1);
    setenv("SNAPSRC_REGISTRY", registry_.c_str(), 1);
    setenv("TMPDIR", tmp_.c_str(), 1);
    unsetenv("SNAPSRC_UNATTENDED");
#ifdef SNAPSRC_SANITIZER_PRELOAD
    setenv("LD_PRELOAD", SNAPSRC_SANITIZER_PRELOAD, 1);
    setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
#endif
    execl(kSaned, kSaned, "-l", "-e", "-p", "6566", static_cast<char*>(nullptr));
    _exit(127);
  }
  ASSERT_GT(saned, 0);
  struct StopSaned {
    pid_t pid;
    ~StopSaned() {
      kill(pid, SIGTERM);
      for (int i = 0; i < 200 && waitpid(pid, nullptr, WNOHANG) == 0; ++i) usleep(10000);
      kill(pid, SIGKILL);
      waitpid(pid, nullptr, 0);
    }
  } stop_saned{saned};
  bool listening = false;
  for (int i = 0; i < 500 && !listening; ++i) {
    listening = Listening(6566);
    if (!listening) usleep(10000);
  }
  ASSERT_TRUE(listening) << "saned does not listen after 5 s: " << ReadTextFile(dir_.File("saned.log"));

  const std::string feeder[] = {"--source", "Automatic Document Feeder", "--format=pnm"};
  Guard guard;
  guard.prefix = "here";
  guard.max_files = 10;
  std::vector<std::string> args = {"-d", "snapsrc:simcam0"};
  args.insert(args.end(), std::begin(feeder), std::end(feeder));
  args.push_back("--batch=" + dir_.File("here%d.pnm"));
  const ScanRun here = Scanimage(args, guard);
  ASSERT_EQ(here.exit_code, 0) << here.err;
  ASSERT_EQ(FilesNamed("here"), 3) << here.err;

  // The client's configuration: the net backend only, calling on localhost.
  const std::string client = Folder("client.d");
  ASSERT_NE(client, "");
  WriteTextFile(client + "/dll.conf", "net\n");
  WriteTextFile(client + "/net.conf", "connect_timeout = 10\nlocalhost\n");
  const std::string server_config = config_;
  config_ = client;
  const ScanRun listed = Scanimage({"-L"});
  EXPECT_NE(listed.out.find("device `net:localhost:snapsrc:simcam0' is a KX3300A Digital Camera still camera"),
            std::string::npos)
      << listed.out << listed.err << ReadTextFile(dir_.File("saned.log"));
  guard.prefix = "there";
  args = {"-d", "net:localhost:snapsrc:simcam0"};
  args.insert(args.end(), std::begin(feeder), std::end(feeder));
  args.push_back("--batch=" + dir_.File("there%d.pnm"));
  const ScanRun there = Scanimage(args, guard);
  config_ = server_config;
  EXPECT_EQ(there.exit_code, 0) << there.err << ReadTextFile(dir_.File("saned.log"));
  ASSERT_EQ(FilesNamed("there"), 3) << there.err;
  for (int page = 1; page <= 3; ++page) {
    SCOPED_TRACE(page);
    const std::string local = Slurp(dir_.File("here" + std::to_string(page) + ".pnm"));
    EXPECT_GT(local.size(), 88u * 72 * 3);
    EXPECT_TRUE(local == Slurp(dir_.File("there" + std::to_string(page) + ".pnm")));
  }
  // saned's connection ends with scanimage; its backend's close follows it.
  for (int i = 0; i < 500 && !Entries(tmp_).empty(); ++i) usleep(10000);
}

}  // namespace
