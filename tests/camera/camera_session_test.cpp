// One session per camera: whoever opened the camera holds it until it lets
// go, and a second opener (another process through the lock beside the
// socket, or a program that speaks to the driver directly) is refused before
// any of its requests reaches the camera.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>

#include "camera_fixture.h"
#include "platform/device_lock.h"
#include "ui/rules/camera_messages.h"

namespace {

const char kNotFound[] = "\tDigital Camera not found!\tOK\tOK";

SimCamConfig TwoPhotos() {
  SimCamConfig c;
  c.pictures = {MakePhoto(320, 240, 1), MakePhoto(160, 120, 2)};
  return c;
}

// What another process holding the camera looks like from here: flock locks
// of separate opens exclude each other even inside one process.
class ForeignLock {
 public:
  explicit ForeignLock(const std::string& socket_path) {
    fd_ = open((socket_path + ".lock").c_str(), O_RDONLY | O_CREAT | O_CLOEXEC, 0664);
    locked_ = fd_ >= 0 && flock(fd_, LOCK_EX | LOCK_NB) == 0;
  }
  ~ForeignLock() {
    if (fd_ >= 0) close(fd_);
  }
  ForeignLock(const ForeignLock&) = delete;
  ForeignLock& operator=(const ForeignLock&) = delete;
  bool locked() const { return locked_; }

 private:
  int fd_ = -1;
  bool locked_ = false;
};

// A program that speaks the wire itself and asks for the handle, as a second
// driver user would; the result the driver answered.
class ForeignSession {
 public:
  explicit ForeignSession(const std::string& socket_path) {
    fd_ = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, socket_path.c_str(), sizeof address.sun_path - 1);
    if (connect(fd_, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) return;
    result_ = Exchange(CAMWIRE_HANDLE_QUERY, nullptr, 0);
  }
  ~ForeignSession() { close(fd_); }
  ForeignSession(const ForeignSession&) = delete;
  ForeignSession& operator=(const ForeignSession&) = delete;

  uint32_t result() const { return result_; }

  // A register read's select, the first half of what would interleave.
  uint32_t Select() {
    CameraPropertyRequest request{};
    PrepareCameraRequest(request, CAMPROP_REG_SELECT, KSPROPERTY_TYPE_SET);
    SetRequestRegisterBytes(request, 0, CAMREG_ARG);
    return Exchange(CAMWIRE_PROPERTY, &request, sizeof request);
  }

 private:
  uint32_t Exchange(uint32_t kind, const void* body, uint32_t length) {
    CameraWireHeader header{CAMWIRE_MAGIC, kind, 0, length};
    if (write(fd_, &header, sizeof header) != sizeof header) return ~0u;
    if (length > 0 && write(fd_, body, length) != static_cast<ssize_t>(length)) return ~0u;
    if (read(fd_, &header, sizeof header) != sizeof header) return ~0u;
    std::vector<uint8_t> rest(header.length);
    std::size_t got = 0;
    while (got < rest.size()) {
      const ssize_t n = read(fd_, rest.data() + got, rest.size() - got);
      if (n <= 0) return ~0u;
      got += static_cast<std::size_t>(n);
    }
    return header.result;
  }

  int fd_ = -1;
  uint32_t result_ = ~0u;
};

using CameraSessionTest = CameraFixture;

TEST_F(CameraSessionTest, ASecondSessionIsRefusedBeforeItReachesTheCamera) {
  enum class Holder { LockBesideTheSocket, DriverSession };
  const struct {
    const char* name;
    Holder holder;
  } cases[] = {
      {"another process of ours holds the lock", Holder::LockBesideTheSocket},
      {"a foreign program holds the driver's handle", Holder::DriverSession},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ResetAll();
    WriteTextFile(File("boxes.log"), "");
    const std::string name = std::string("cam-") + std::to_string(&c - cases);
    SimCamServer& cam = Serve(TwoPhotos(), name);
    const std::string socket_path = devices_ + "/" + name;
    {
      std::unique_ptr<ForeignLock> lock;
      std::unique_ptr<ForeignSession> foreign;
      if (c.holder == Holder::LockBesideTheSocket) {
        lock = std::make_unique<ForeignLock>(socket_path);
        ASSERT_TRUE(lock->locked());
      } else {
        foreign = std::make_unique<ForeignSession>(socket_path);
        ASSERT_EQ(foreign->result(), CAMWIRE_OK);
      }
      const SimStats before = cam.Stats();
      OpenFailure failure = OpenFailure::None;
      EXPECT_FALSE(OpenCamera(&failure));
      EXPECT_EQ(failure, OpenFailure::Busy);
      TellOpenFailure(nullptr, failure);
      ASSERT_EQ(Boxes().size(), 1u);
      EXPECT_EQ(Boxes()[0], kNotFound);
      EXPECT_EQ(camera_channel.capture_filter, nullptr) << "a refused open keeps nothing";
      const SimStats after = cam.Stats();
      EXPECT_EQ(after.requests, before.requests) << "no request of the second session reached the camera";
      EXPECT_EQ(after.handle_queries, before.handle_queries);
    }
    // The holder let go: the camera opens and its session runs to the end.
    OpenFailure failure = OpenFailure::None;
    ASSERT_TRUE(OpenCamera(&failure));
    EXPECT_EQ(picture_table.camera_picture_count, 2);
    // While it is held, the driver refuses anyone else's handle and requests.
    ForeignSession late(socket_path);
    EXPECT_EQ(late.result(), CAMWIRE_BUSY);
    const std::size_t requests = cam.Stats().requests.size();
    EXPECT_EQ(late.Select(), CAMWIRE_FAILED);
    EXPECT_EQ(cam.Stats().requests.size(), requests);
    EXPECT_FALSE(ForeignLock(socket_path).locked()) << "the lock is held for the whole session";
    AbandonCamera();
    EXPECT_TRUE(ForeignLock(socket_path).locked()) << "ReleaseCamera lets the lock go";
    servers_.clear();
  }
}

TEST_F(CameraSessionTest, ACameraClosedAndOpenedAgainAtOnceIsFree) {
  // The driver may not yet have read the end of the last connection when the
  // next handle query comes.
  Serve(TwoPhotos());
  for (int round = 0; round < 20; ++round) {
    SCOPED_TRACE(round);
    OpenFailure failure = OpenFailure::None;
    ASSERT_TRUE(OpenCamera(&failure));
    AbandonCamera();
  }
}

TEST_F(CameraSessionTest, TheLockFollowsTheSocketWhateverItsFolderIsCalled) {
  Serve(TwoPhotos());
  const std::string alias = File("alias");
  ASSERT_EQ(symlink(devices_.c_str(), alias.c_str()), 0);
  ASSERT_TRUE(OpenCamera());
  std::unique_ptr<DeviceBus> other = MakeDeviceDirectoryBus(alias);
  EXPECT_EQ(other->LockKey("cam0"), CurrentDeviceBus().LockKey("cam0"));
  std::unique_ptr<DeviceLock> lock;
  EXPECT_EQ(LockDeviceAcrossProcesses(other->LockKey("cam0"), &lock), DeviceLockResult::Busy);
  AbandonCamera();
}

TEST_F(CameraSessionTest, AHolderThatDiesReleasesTheCamera) {
  Serve(TwoPhotos());
  const std::string key = CurrentDeviceBus().LockKey("cam0");
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    std::unique_ptr<DeviceLock> lock;
    const char held = LockDeviceAcrossProcesses(key, &lock) == DeviceLockResult::Held ? 'y' : 'n';
    (void)!write(ready[1], &held, 1);
    pause();  // killed below, the lock still held
    _exit(0);
  }
  char held = 0;
  ASSERT_EQ(read(ready[0], &held, 1), 1);
  close(ready[0]);
  close(ready[1]);
  ASSERT_EQ(held, 'y');
  OpenFailure failure = OpenFailure::None;
  EXPECT_FALSE(OpenCamera(&failure));
  EXPECT_EQ(failure, OpenFailure::Busy);
  kill(child, SIGKILL);
  int status = 0;
  waitpid(child, &status, 0);
  EXPECT_TRUE(OpenCamera(&failure));
  AbandonCamera();
}

}  // namespace

namespace {

TEST_F(CameraSessionTest, SomethingElseUnderTheLocksNameNeitherHangsNorBlocksTheCamera) {
  // Whoever may write the device folder could put a pipe or a link there.
  const struct {
    const char* what;
    int (*make)(const std::string& path, const std::string& elsewhere);
  } cases[] = {
      {"a pipe", [](const std::string& path, const std::string&) { return mkfifo(path.c_str(), 0664); }},
      {"a link", [](const std::string& path, const std::string& elsewhere) {
         return symlink(elsewhere.c_str(), path.c_str());
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ResetAll();
    servers_.clear();
    const std::string name = std::string("cam-") + std::to_string(&c - cases);
    Serve(TwoPhotos(), name);
    const std::string elsewhere = File("elsewhere-" + name);
    WriteTextFile(elsewhere, "not a lock");
    ASSERT_EQ(c.make(devices_ + "/" + name + ".lock", elsewhere), 0);
    OpenFailure failure = OpenFailure::None;
    EXPECT_TRUE(OpenCamera(&failure));
    AbandonCamera();
    EXPECT_EQ(ReadTextFile(elsewhere), "not a lock");
  }
}

}  // namespace
