// The camera failing at any request of a whole download, not only between
// pictures: one request failing (--fail-at), or the camera unplugged at that
// request (--gone-at), or hanging there (--mute-at). For every point the
// download ends, what arrived before the fault is kept byte for byte, the
// store goes when the window closes, and the person hears one of the
// download's own messages.
#include <gtest/gtest.h>


#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "camera/download.h"
#include "camera/picture_store.h"
#include "camera_fixture.h"
#include "platform/plain_files.h"
#include "scenes.h"
#include "ui/rules/camera_messages.h"
#include "ui/rules/download_command.h"

namespace {

namespace fs = std::filesystem;

const char kNoPhoto[] = "\tNo photo in Digital Camera!\tOK\tOK";
const char kStoppedEarly[] = "\tThe download stopped early: the camera stopped answering.";

enum class Fault { FailAt, GoneAt, MuteAt };

struct DownloadRun {
  bool downloaded = false;
  DownloadOutcome outcome;
  int picture_count = 0;
  std::vector<std::string> files;  // record i's .bar file, as it was stored
  std::vector<std::string> boxes;
  SimStats stats;
  bool store_removed = false;
};

std::string ReadBytes(const std::string& path) {
  std::string bytes;
  if (FILE* f = std::fopen(path.c_str(), "rb")) {
    char buffer[65536];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) bytes.append(buffer, n);
    std::fclose(f);
  }
  return bytes;
}

class CameraFaultSweepTest : public CameraFixture {
 protected:
  void SetUp() override {
    CameraFixture::SetUp();
    tmp_ = TemporaryFolder();
    ASSERT_NE(tmp_, "");
  }

  // The window's download, then its close.
  DownloadRun Download(const SimCamConfig& config) {
    DownloadRun run;
    ResetAll();
    servers_.clear();
    WriteTextFile(File("boxes.log"), "");
    SimCamServer& camera = Serve(config);
    EXPECT_TRUE(CreatePictureStore());
    const std::string store = picture_store.store_dir;
    DownloadCommand command;
    run.downloaded = command.Run(nullptr, &run.outcome);
    if (run.outcome.camera_lost) TellDownloadStoppedEarly(nullptr, run.outcome.arrived);
    run.picture_count = picture_table.picture_count;
    for (int i = 0; i < run.picture_count; ++i) {
      char path[kStorePathSize];
      StorePicturePath(i, path, sizeof path);
      run.files.push_back(ReadBytes(path));
    }
    run.boxes = Boxes();
    run.stats = camera.Stats();
    EXPECT_EQ(camera_channel.capture_filter, nullptr) << "the connection is let go";
    DeletePictureStore();
    run.store_removed = !fs::exists(store);
    servers_.clear();
    return run;
  }

  std::string tmp_;
};

// The built-in pictures, their scenes rendered once: every run of the sweep
// serves the same camera without painting its landscapes again.
SimCamConfig DefaultCamera() {
  static const std::vector<SimPicture> pictures = [] {
    std::vector<SimPicture> rendered = BuiltInPictures(SimCamConfig{}.seed);
    for (SimPicture& p : rendered) {
      const int rows = p.width > 2 * p.height ? 2 * p.height : p.height;  // half-height pictures
      p.rgb = RenderScene(p.scene, p.width, rows);
    }
    return rendered;
  }();
  SimCamConfig config;
  config.pictures = pictures;
  return config;
}

// The request points to try: every one of the open's first commands (probe,
// status, substitution, mode: where a single failure changes what the camera
// is taken for), every request of the first picture's block read and of the
// alive query after it, and a stride through the rest. The whole sweep, some
// 2000 downloads a fault, takes minutes; this one seconds.
std::vector<int> SamplePoints(const std::vector<uint32_t>& requests, int stride) {
  std::vector<int> points;
  const int total = static_cast<int>(requests.size());
  int first_alive = total;
  for (int n = 1; n <= total; ++n) {
    if (requests[n - 1] == CAMPROP_ALIVE) {
      first_alive = n;
      break;
    }
  }
  for (int n = 1; n <= total; ++n) {
    if (n <= 30 || n % stride == 0 || (n > first_alive - 6 && n <= first_alive)) points.push_back(n);
  }
  points.push_back(total + 1);  // past the end: nothing fails
  return points;
}

TEST_F(CameraFaultSweepTest, ADownloadSurvivesAFaultAtAnyRequest) {
  const DownloadRun reference = Download(DefaultCamera());
  ASSERT_TRUE(reference.downloaded);
  ASSERT_GT(reference.picture_count, 10);
  const std::vector<uint32_t>& requests = reference.stats.requests;
  // Which pictures were whole before request n: each ends with its alive query.
  std::vector<int> done_before(requests.size() + 2, 0);
  for (std::size_t n = 1; n < done_before.size(); ++n) {
    done_before[n] = done_before[n - 1] + (n >= 2 && requests[n - 2] == CAMPROP_ALIVE ? 1 : 0);
  }
  const std::vector<int> points = SamplePoints(requests, 97);
  // A hung camera costs the reply bound each time: a few points suffice to
  // show it never hangs the window.
  std::vector<int> mute_points;
  for (std::size_t i = 0; i < points.size(); i += 7) mute_points.push_back(points[i]);
  std::printf("[ sweep    ] %zu requests in a whole download; %zu points failing, %zu gone, %zu hung\n",
              requests.size(), points.size(), points.size(), mute_points.size());

  // Long enough for any reply of this machine, however loaded; short enough
  // for a hung camera to be given up on quickly here.
  SetDeviceReplyTimeoutMs(400);
  for (Fault fault : {Fault::FailAt, Fault::GoneAt, Fault::MuteAt}) {
    for (int n : fault == Fault::MuteAt ? mute_points : points) {
      SCOPED_TRACE(std::string(fault == Fault::FailAt ? "fail" : fault == Fault::GoneAt ? "gone" : "mute") +
                   " at request " + std::to_string(n));
      SimCamConfig config = DefaultCamera();
      (fault == Fault::FailAt ? config.fail_at : fault == Fault::GoneAt ? config.gone_at : config.mute_at) = n;
      const DownloadRun run = Download(config);
      const int whole = done_before[std::min<std::size_t>(n, done_before.size() - 1)];
      EXPECT_TRUE(run.store_removed);
      // What arrived before the fault is what a download without one stores.
      const int kept = std::min({whole, run.picture_count, reference.picture_count});
      for (int i = 0; i < kept; ++i) EXPECT_EQ(run.files[i], reference.files[i]) << "record " << i;
      for (const std::string& box : run.boxes) {
        EXPECT_TRUE(box == kNoPhoto || box.rfind(kStoppedEarly, 0) == 0) << box;
      }
      if (n > static_cast<int>(requests.size())) {
        EXPECT_EQ(run.picture_count, reference.picture_count);
        EXPECT_TRUE(run.boxes.empty());
        continue;
      }
      if (fault == Fault::FailAt) {
        // One failed request loses nothing: the picture it belonged to is
        // read once more. Only the count itself failing leaves a camera that
        // seems to hold nothing, and says so.
        if (run.picture_count == 0) {
          ASSERT_EQ(run.boxes.size(), 1u);
          EXPECT_EQ(run.boxes[0], kNoPhoto);
        } else {
          EXPECT_EQ(run.files, reference.files);
          EXPECT_TRUE(run.boxes.empty());
        }
        continue;
      }
      // A camera gone or hung keeps exactly the pictures that were whole;
      // the person is told why the download ended.
      EXPECT_EQ(run.picture_count, whole) << "pictures kept";
      ASSERT_EQ(run.boxes.size(), 1u);
      if (whole == 0) {
        EXPECT_FALSE(run.downloaded);
        EXPECT_EQ(run.boxes[0], kNoPhoto);
      } else {
        EXPECT_TRUE(run.downloaded);
        EXPECT_EQ(run.boxes[0].rfind(kStoppedEarly, 0), 0u) << run.boxes[0];
      }
    }
  }
  SetDeviceReplyTimeoutMs(kDeviceReplyTimeoutMs);
}

}  // namespace
