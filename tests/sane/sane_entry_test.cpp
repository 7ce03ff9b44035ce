// The entry points as a frontend calls them, in this process, against
// virtual cameras served on sockets: what each call answers before, during
// and after a frame, and that every frame is exactly as long as announced.
#include <gtest/gtest.h>

#include <dirent.h>
#include <sane/sane.h>
#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "abi/camera_wire.h"
#include "camera/decoding.h"
#include "camera/download.h"
#include "camera/imaging_library.h"
#include "camera/picture_store.h"
#include "camera_fixture.h"
#include "platform/memory.h"
#include "sane/scan_frame.h"
#include "sane/scan_options.h"
#include "support/sane_entry_points.h"
#include "support/scoped_tmpfs.h"

namespace {

namespace fs = std::filesystem;

int EntriesIn(const std::string& dir) {
  int n = 0;
  if (DIR* d = opendir(dir.c_str())) {
    while (dirent* e = readdir(d)) n += e->d_name[0] != '.';
    closedir(d);
  }
  return n;
}

class SaneEntryTest : public CameraFixture {
 protected:
  void SetUp() override {
    CameraFixture::SetUp();
    tmp_ = TemporaryFolder();
    ASSERT_NE(tmp_, "");
    SANE_Int version = 0;
    ASSERT_EQ(sane_snapsrc_init(&version, nullptr), SANE_STATUS_GOOD);
    EXPECT_EQ(SANE_VERSION_MAJOR(version), 1);
  }
  void TearDown() override {
    sane_snapsrc_exit();
    EXPECT_EQ(EntriesIn(tmp_), 0) << "a picture store was left behind";
    CameraFixture::TearDown();
  }

  SANE_Status SetWord(SANE_Handle h, int option, SANE_Word value) {
    return sane_snapsrc_control_option(h, option, SANE_ACTION_SET_VALUE, &value, nullptr);
  }

  SANE_Status SetSource(SANE_Handle h, const char* source) {
    char value[32] = {};
    std::strncpy(value, source, sizeof value - 1);
    return sane_snapsrc_control_option(h, kOptionSource, SANE_ACTION_SET_VALUE, value, nullptr);
  }

  // Starts a scan and reads it whole; the frame's width, or the start's status
  // negated when it did not start.
  int Scan(SANE_Handle h) {
    const SANE_Status status = sane_snapsrc_start(h);
    if (status != SANE_STATUS_GOOD) return -static_cast<int>(status);
    SANE_Parameters p{};
    sane_snapsrc_get_parameters(h, &p);
    SANE_Status end;
    const std::vector<uint8_t> frame = ReadFrame(h, 65536, &end);
    EXPECT_EQ(end, SANE_STATUS_EOF);
    EXPECT_EQ(frame.size(), static_cast<std::size_t>(p.bytes_per_line) * p.lines);
    return p.pixels_per_line;
  }

  // Reads the running frame in pieces of `chunk` bytes up to its end.
  std::vector<uint8_t> ReadFrame(SANE_Handle h, SANE_Int chunk, SANE_Status* end) {
    std::vector<uint8_t> frame;
    std::vector<SANE_Byte> buffer(static_cast<std::size_t>(chunk));
    SANE_Int length = 0;
    while ((*end = sane_snapsrc_read(h, buffer.data(), chunk, &length)) == SANE_STATUS_GOOD) {
      frame.insert(frame.end(), buffer.begin(), buffer.begin() + length);
    }
    return frame;
  }

  std::string tmp_;
};

SimCamConfig Camera(std::vector<SimPicture> pictures) {
  SimCamConfig config;
  config.pictures = std::move(pictures);
  return config;
}

TEST_F(SaneEntryTest, DevicesAreTheCamerasOfTheDirectory) {
  SimCamConfig named = Camera({MakePhoto(160, 120, 1)});
  named.friendly_name = "KX3300A Pocket";
  Serve(named, "cam0");
  SimCamConfig other = Camera({MakePhoto(160, 120, 1)});
  other.friendly_name = "Some Webcam";
  Serve(other, "cam1");
  const SANE_Device** devices = nullptr;
  ASSERT_EQ(sane_snapsrc_get_devices(&devices, SANE_FALSE), SANE_STATUS_GOOD);
  ASSERT_NE(devices[0], nullptr);
  EXPECT_STREQ(devices[0]->name, "cam0");
  EXPECT_STREQ(devices[0]->vendor, "KX3300A");
  EXPECT_STREQ(devices[0]->model, "Pocket");
  EXPECT_STREQ(devices[0]->type, "still camera");
  EXPECT_EQ(devices[1], nullptr);

  // Rescanned on every call.
  servers_.clear();
  ASSERT_EQ(sane_snapsrc_get_devices(&devices, SANE_FALSE), SANE_STATUS_GOOD);
  EXPECT_EQ(devices[0], nullptr);
}

TEST_F(SaneEntryTest, EveryOptionCombinationDeliversExactlyWhatItAnnounces) {
  Serve(Camera({MakePhoto(352, 288, 3), MakePhoto(176, 144, 4), MakePhoto(352, 144, 5)}));
  SANE_Handle h = nullptr;
  ASSERT_EQ(sane_snapsrc_open("cam0", &h), SANE_STATUS_GOOD);
  // The store is made with the first picture fetched: a program killed while
  // it opens leaves nothing behind.
  EXPECT_EQ(EntriesIn(tmp_), 0);
  EXPECT_EQ(sane_snapsrc_get_option_descriptor(h, kOptionPicture)->constraint.range->max, 3);

  struct Case {
    int picture;
    bool enlarge;
    bool preview;
    int width;
    int height;
  };
  const Case cases[] = {
      {1, false, false, 352, 288}, {1, true, false, 640, 480}, {2, true, false, 352, 288},
      {3, false, false, 352, 288},  // stored at half height
      {3, true, false, 640, 480},  {2, true, true, 80, 60},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.picture);
    ASSERT_EQ(SetWord(h, kOptionPicture, c.picture), SANE_STATUS_GOOD);
    ASSERT_EQ(SetWord(h, kOptionEnlarge, c.enlarge), SANE_STATUS_GOOD);
    ASSERT_EQ(SetWord(h, kOptionPreview, c.preview), SANE_STATUS_GOOD);
    SANE_Parameters before{};
    ASSERT_EQ(sane_snapsrc_get_parameters(h, &before), SANE_STATUS_GOOD);
    EXPECT_EQ(before.pixels_per_line, c.width);
    EXPECT_EQ(before.lines, c.height);
    ASSERT_EQ(sane_snapsrc_start(h), SANE_STATUS_GOOD);
    SANE_Parameters during{};
    ASSERT_EQ(sane_snapsrc_get_parameters(h, &during), SANE_STATUS_GOOD);
    EXPECT_EQ(std::memcmp(&before, &during, sizeof before), 0);
    SANE_Status end;
    const std::vector<uint8_t> frame = ReadFrame(h, 1000, &end);
    EXPECT_EQ(end, SANE_STATUS_EOF);
    EXPECT_EQ(frame.size(), static_cast<std::size_t>(during.bytes_per_line) * during.lines);
    EXPECT_EQ(during.bytes_per_line, 3 * c.width);
    // The batch's end, as every frontend says it.
    sane_snapsrc_cancel(h);
  }
  sane_snapsrc_close(h);
  EXPECT_EQ(EntriesIn(tmp_), 0);
}

TEST_F(SaneEntryTest, CancelNonBlockingAndASecondOpenAreAnsweredCleanly) {
  Serve(Camera({MakePhoto(160, 120, 3), MakePhoto(88, 72, 4)}));
  SANE_Handle h = nullptr;
  ASSERT_EQ(sane_snapsrc_open("", &h), SANE_STATUS_GOOD);  // "" is the first camera
  SANE_Handle second = nullptr;
  EXPECT_EQ(sane_snapsrc_open("cam0", &second), SANE_STATUS_DEVICE_BUSY);
  EXPECT_EQ(second, nullptr);

  SANE_Byte byte = 0;
  SANE_Int length = -1;
  SANE_Int fd = 0;
  EXPECT_EQ(sane_snapsrc_read(h, &byte, 1, &length), SANE_STATUS_INVAL);  // nothing started
  // The I/O mode belongs to a scan, as the standard says: outside one it is
  // refused.
  EXPECT_EQ(sane_snapsrc_set_io_mode(h, SANE_FALSE), SANE_STATUS_INVAL);
  EXPECT_EQ(sane_snapsrc_get_select_fd(h, &fd), SANE_STATUS_UNSUPPORTED);

  ASSERT_EQ(sane_snapsrc_start(h), SANE_STATUS_GOOD);
  EXPECT_EQ(sane_snapsrc_set_io_mode(h, SANE_TRUE), SANE_STATUS_UNSUPPORTED);
  EXPECT_EQ(sane_snapsrc_set_io_mode(h, SANE_FALSE), SANE_STATUS_GOOD);
  EXPECT_EQ(sane_snapsrc_start(h), SANE_STATUS_DEVICE_BUSY);
  EXPECT_EQ(SetWord(h, kOptionBrightness, 150), SANE_STATUS_DEVICE_BUSY);
  EXPECT_EQ(sane_snapsrc_read(h, &byte, 1, &length), SANE_STATUS_GOOD);
  EXPECT_EQ(length, 1);
  sane_snapsrc_cancel(h);
  EXPECT_EQ(sane_snapsrc_read(h, &byte, 1, &length), SANE_STATUS_CANCELLED);
  EXPECT_EQ(length, 0);
  sane_snapsrc_cancel(h);

  // A handle that is not the open camera's is refused, never followed.
  int foreign = 0;
  EXPECT_EQ(sane_snapsrc_start(&foreign), SANE_STATUS_INVAL);
  EXPECT_EQ(sane_snapsrc_get_option_descriptor(&foreign, 0), nullptr);
  sane_snapsrc_close(&foreign);

  // After a cancel the next start delivers a whole frame again.
  ASSERT_EQ(sane_snapsrc_start(h), SANE_STATUS_GOOD);
  SANE_Status end;
  EXPECT_EQ(ReadFrame(h, 4096, &end).size(), 160u * 120u * 3u);
  EXPECT_EQ(end, SANE_STATUS_EOF);
  sane_snapsrc_close(h);
  ASSERT_EQ(sane_snapsrc_open("cam0", &second), SANE_STATUS_GOOD);
  sane_snapsrc_close(second);
}

TEST_F(SaneEntryTest, ABatchEndsWithNoDocumentsAndAnEmptyCameraHasNone) {
  Serve(Camera({MakePhoto(88, 72, 3), MakeClip(88, 72, 3, 4)[0], MakeClip(88, 72, 3, 4)[1], MakePhoto(160, 120, 5)}));
  SANE_Handle h = nullptr;
  ASSERT_EQ(sane_snapsrc_open("cam0", &h), SANE_STATUS_GOOD);
  ASSERT_EQ(SetWord(h, kOptionBatchAll, SANE_TRUE), SANE_STATUS_GOOD);
  std::vector<int> widths;
  SANE_Status status;
  while ((status = sane_snapsrc_start(h)) == SANE_STATUS_GOOD) {
    SANE_Parameters p{};
    sane_snapsrc_get_parameters(h, &p);
    widths.push_back(p.pixels_per_line);
    SANE_Status end;
    ReadFrame(h, 65536, &end);
    ASSERT_LT(widths.size(), 10u);
  }
  EXPECT_EQ(status, SANE_STATUS_NO_DOCS);
  EXPECT_EQ(widths, (std::vector<int>{88, 88, 160}));
  sane_snapsrc_cancel(h);
  sane_snapsrc_close(h);

  servers_.clear();
  Serve(Camera({}));
  ASSERT_EQ(sane_snapsrc_open("cam0", &h), SANE_STATUS_GOOD);
  EXPECT_EQ(sane_snapsrc_start(h), SANE_STATUS_NO_DOCS);
  sane_snapsrc_close(h);
  EXPECT_EQ(sane_snapsrc_open("nothing", &h), SANE_STATUS_IO_ERROR);
  EXPECT_EQ(sane_snapsrc_open("../cam0", &h), SANE_STATUS_INVAL);
}

// SANE's daemon reads a frame to its end before it answers the network
// client's sane_get_parameters: the frame just read must still be what they
// describe, not the next picture of the feeder, until the next start.
TEST_F(SaneEntryTest, AFrameReadToItsEndKeepsItsParametersUntilTheNextStart) {
  Serve(Camera({MakePhoto(160, 120, 3), MakePhoto(88, 72, 4), MakePhoto(176, 144, 5)}));
  SANE_Handle h = nullptr;
  ASSERT_EQ(sane_snapsrc_open("cam0", &h), SANE_STATUS_GOOD);
  ASSERT_EQ(SetSource(h, "Automatic Document Feeder"), SANE_STATUS_GOOD);
  for (int width : {160, 88, 176}) {
    SCOPED_TRACE(width);
    ASSERT_EQ(sane_snapsrc_start(h), SANE_STATUS_GOOD);
    SANE_Status end;
    const std::vector<uint8_t> frame = ReadFrame(h, 65536, &end);
    EXPECT_EQ(end, SANE_STATUS_EOF);
    SANE_Parameters after{};
    ASSERT_EQ(sane_snapsrc_get_parameters(h, &after), SANE_STATUS_GOOD);
    EXPECT_EQ(after.pixels_per_line, width);
    EXPECT_EQ(frame.size(), static_cast<std::size_t>(after.bytes_per_line) * after.lines);
  }
  EXPECT_EQ(sane_snapsrc_start(h), SANE_STATUS_NO_DOCS);
  // A new batch plans its first picture again.
  sane_snapsrc_cancel(h);
  SANE_Parameters planned{};
  ASSERT_EQ(sane_snapsrc_get_parameters(h, &planned), SANE_STATUS_GOOD);
  EXPECT_EQ(planned.pixels_per_line, 160);
  sane_snapsrc_close(h);
}

constexpr int kNoDocs = -static_cast<int>(SANE_STATUS_NO_DOCS);
constexpr int kCancelled = -static_cast<int>(SANE_STATUS_CANCELLED);
constexpr int kIoError = -static_cast<int>(SANE_STATUS_IO_ERROR);

TEST_F(SaneEntryTest, AnOpenReadsNoPictureAndAScanFetchesOnlyItsOwnOnce) {
  std::vector<SimPicture> pictures = {MakePhoto(160, 120, 3)};
  for (const SimPicture& frame : MakeClip(88, 72, 3, 4)) pictures.push_back(frame);
  pictures.push_back(MakePhoto(176, 144, 5));
  pictures.push_back(MakePhoto(352, 288, 6));
  SimCamServer& camera = Serve(Camera(pictures));
  SANE_Handle h = nullptr;
  ASSERT_EQ(sane_snapsrc_open("cam0", &h), SANE_STATUS_GOOD);
  // The count read each picture's kind and nothing more.
  EXPECT_EQ(camera.Stats().pictures_delivered, 0);
  EXPECT_EQ(Count(camera.Stats().commands, CAMCMD_SELECT), 6);
  EXPECT_EQ(sane_snapsrc_get_option_descriptor(h, kOptionPicture)->constraint.range->max, 4);

  ASSERT_EQ(SetWord(h, kOptionPicture, 4), SANE_STATUS_GOOD);
  SANE_Parameters planned{};
  ASSERT_EQ(sane_snapsrc_get_parameters(h, &planned), SANE_STATUS_GOOD);
  EXPECT_EQ(planned.pixels_per_line, 352);
  EXPECT_EQ(camera.Stats().pictures_delivered, 0) << "parameters are no data";
  EXPECT_EQ(EntriesIn(tmp_), 0) << "no store before the first picture's data";
  EXPECT_EQ(Scan(h), 352);
  EXPECT_EQ(EntriesIn(tmp_), 1);
  EXPECT_EQ(camera.Stats().pictures_delivered, 1);
  EXPECT_EQ(Count(camera.Stats().commands, CAMCMD_SELECT), 7) << "the picture is selected once";
  EXPECT_EQ(Scan(h), kNoDocs) << "one picture a batch from the flatbed";

  // A new batch, and a preview, of the picture already fetched cost nothing.
  sane_snapsrc_cancel(h);
  EXPECT_EQ(Scan(h), 352);
  sane_snapsrc_cancel(h);
  ASSERT_EQ(SetWord(h, kOptionPreview, SANE_TRUE), SANE_STATUS_GOOD);
  EXPECT_EQ(Scan(h), 80);
  EXPECT_EQ(camera.Stats().pictures_delivered, 1);

  // A clip is its first frame: that frame alone is fetched.
  sane_snapsrc_cancel(h);
  ASSERT_EQ(SetWord(h, kOptionPreview, SANE_FALSE), SANE_STATUS_GOOD);
  ASSERT_EQ(SetWord(h, kOptionPicture, 2), SANE_STATUS_GOOD);
  EXPECT_EQ(Scan(h), 88);
  EXPECT_EQ(camera.Stats().pictures_delivered, 2);
  sane_snapsrc_close(h);
  EXPECT_EQ(camera.Stats().mode, 0) << "the camera is back in normal mode";
  EXPECT_EQ(EntriesIn(tmp_), 0);
}

TEST_F(SaneEntryTest, FeederBatchesEndAndACancelStopsThem) {
  Serve(Camera({MakePhoto(88, 72, 3), MakePhoto(160, 120, 4), MakePhoto(176, 144, 5)}));
  SANE_Handle h = nullptr;
  ASSERT_EQ(sane_snapsrc_open("cam0", &h), SANE_STATUS_GOOD);
  ASSERT_EQ(SetSource(h, "Automatic Document Feeder"), SANE_STATUS_GOOD);
  std::vector<int> got;
  for (int i = 0; i < 4; ++i) got.push_back(Scan(h));
  EXPECT_EQ(got, (std::vector<int>{88, 160, 176, kNoDocs}));

  // Stopped between two pages (scanimage's first Ctrl+C): the next start
  // says so instead of going on; the one after begins a new batch.
  got.clear();
  got.push_back(Scan(h));
  sane_snapsrc_cancel(h);
  got.push_back(Scan(h));
  got.push_back(Scan(h));
  EXPECT_EQ(got, (std::vector<int>{88, kCancelled, 88}));

  // Stopped in the middle of a frame: the frame ends there.
  ASSERT_EQ(sane_snapsrc_start(h), SANE_STATUS_GOOD);
  SANE_Byte byte = 0;
  SANE_Int length = 0;
  EXPECT_EQ(sane_snapsrc_read(h, &byte, 1, &length), SANE_STATUS_GOOD);
  sane_snapsrc_cancel(h);
  EXPECT_EQ(sane_snapsrc_read(h, &byte, 1, &length), SANE_STATUS_CANCELLED);
  EXPECT_EQ(Scan(h), 88);

  // Setting the source again to what it is leaves the batch where it was.
  ASSERT_EQ(SetSource(h, "Automatic Document Feeder"), SANE_STATUS_GOOD);
  EXPECT_EQ(Scan(h), 160);
  ASSERT_EQ(SetSource(h, "Flatbed"), SANE_STATUS_GOOD);
  EXPECT_EQ(Scan(h), 88);
  sane_snapsrc_close(h);
}

TEST_F(SaneEntryTest, ACameraGoneMidPictureLosesOnlyThatPicture) {
  SimCamConfig config = Camera({MakePhoto(88, 72, 3), MakePhoto(160, 120, 4), MakePhoto(176, 144, 5)});
  config.gone_after = 2;
  Serve(config);
  SANE_Handle h = nullptr;
  ASSERT_EQ(sane_snapsrc_open("cam0", &h), SANE_STATUS_GOOD);
  ASSERT_EQ(SetSource(h, "Automatic Document Feeder"), SANE_STATUS_GOOD);
  std::vector<int> got;
  for (int i = 0; i < 4; ++i) got.push_back(Scan(h));
  EXPECT_EQ(got, (std::vector<int>{88, kIoError, kIoError, kNoDocs}));
  // What arrived before stays deliverable.
  ASSERT_EQ(SetSource(h, "Flatbed"), SANE_STATUS_GOOD);
  EXPECT_EQ(Scan(h), 88);
  sane_snapsrc_close(h);
  EXPECT_EQ(EntriesIn(tmp_), 0);
}

TEST_F(SaneEntryTest, AFeederBatchSurvivesAFaultAtAnyRequest) {
  std::vector<SimPicture> pictures = {MakePhoto(88, 72, 3)};
  for (const SimPicture& frame : MakeClip(88, 72, 3, 4)) pictures.push_back(frame);
  pictures.push_back(MakePhoto(160, 120, 5));
  // A frontend that goes on asking after an error, so every item is tried:
  // each start's status and page.
  struct Batch {
    SANE_Status opened = SANE_STATUS_GOOD;
    std::vector<SANE_Status> statuses;
    std::vector<std::vector<uint8_t>> pages;
    std::size_t requests = 0;
  };
  auto run_batch = [&](int fail_at, int gone_at) {
    Batch batch;
    servers_.clear();
    SimCamConfig config = Camera(pictures);
    config.fail_at = fail_at;
    config.gone_at = gone_at;
    SimCamServer& camera = Serve(config);
    SANE_Handle h = nullptr;
    batch.opened = sane_snapsrc_open("cam0", &h);
    if (batch.opened == SANE_STATUS_GOOD) {
      EXPECT_EQ(SetSource(h, "Automatic Document Feeder"), SANE_STATUS_GOOD);
      for (int i = 0; i < 4; ++i) {
        SANE_Status status = sane_snapsrc_start(h);
        std::vector<uint8_t> page;
        if (status == SANE_STATUS_GOOD) {
          page = ReadFrame(h, 65536, &status);
          EXPECT_EQ(status, SANE_STATUS_EOF);
        }
        batch.statuses.push_back(status);
        batch.pages.push_back(std::move(page));
        if (status == SANE_STATUS_NO_DOCS) break;
      }
      sane_snapsrc_close(h);
    }
    batch.requests = camera.Stats().requests.size();
    EXPECT_EQ(EntriesIn(tmp_), 0) << "the store goes with the close";
    return batch;
  };
  const Batch reference = run_batch(0, 0);
  ASSERT_EQ(reference.statuses, (std::vector<SANE_Status>{SANE_STATUS_EOF, SANE_STATUS_EOF, SANE_STATUS_EOF,
                                                          SANE_STATUS_NO_DOCS}));
  const int total = static_cast<int>(reference.requests);
  int points = 0;
  for (bool gone : {false, true}) {
    for (int n = 1; n <= total; n += 2) {
      SCOPED_TRACE(std::string(gone ? "gone" : "fail") + " at request " + std::to_string(n));
      ++points;
      const Batch batch = run_batch(gone ? 0 : n, gone ? n : 0);
      // Refused or delivered, never a wrong picture; the statuses are the
      // ones a camera in trouble has.
      EXPECT_TRUE(batch.opened == SANE_STATUS_GOOD || batch.opened == SANE_STATUS_IO_ERROR) << batch.opened;
      bool lost = false;
      for (std::size_t i = 0; i < batch.statuses.size(); ++i) {
        const SANE_Status status = batch.statuses[i];
        EXPECT_TRUE(status == SANE_STATUS_EOF || status == SANE_STATUS_IO_ERROR || status == SANE_STATUS_NO_DOCS)
            << i << ": " << status;
        if (status == SANE_STATUS_EOF) {
          EXPECT_EQ(batch.pages[i], reference.pages[i]) << "page " << i << " is not its picture";
          // Once the camera is gone nothing more can come.
          EXPECT_FALSE(gone && lost) << "a page after the camera went away";
        }
        lost = lost || status == SANE_STATUS_IO_ERROR;
      }
    }
  }
  std::printf("[ sweep    ] %d requests in a feeder batch; %d points\n", total, points);
}

TEST_F(SaneEntryTest, AFullStoreFailsThePictureThatDidNotFitAndKeepsTheOthers) {
  // Room for one 320 x 240 picture's file (76928 bytes) and not two.
  const ScopedTmpfs disk(dir_.File("disk"), 120 << 10);
  if (!disk.mounted()) GTEST_SKIP() << disk.reason();
  env_.Set("TMPDIR", disk.path());
  Serve(Camera({MakePhoto(320, 240, 3), MakePhoto(320, 240, 4), MakePhoto(88, 72, 5)}));
  SANE_Handle h = nullptr;
  ASSERT_EQ(sane_snapsrc_open("cam0", &h), SANE_STATUS_GOOD);
  ASSERT_EQ(SetSource(h, "Automatic Document Feeder"), SANE_STATUS_GOOD);
  std::vector<int> got;
  for (int i = 0; i < 4; ++i) got.push_back(Scan(h));
  // The small third picture still fits where the second did not.
  EXPECT_EQ(got, (std::vector<int>{320, kIoError, 88, kNoDocs}));
  std::string store;
  for (const auto& entry : fs::directory_iterator(disk.path())) store = entry.path().string();
  ASSERT_FALSE(store.empty());
  EXPECT_FALSE(fs::exists(store + "/0001.bar")) << "half a picture under its name";
  // What arrived stays deliverable.
  ASSERT_EQ(SetSource(h, "Flatbed"), SANE_STATUS_GOOD);
  EXPECT_EQ(Scan(h), 320);
  sane_snapsrc_close(h);
  EXPECT_TRUE(fs::is_empty(disk.path()));
  env_.Set("TMPDIR", tmp_);
}

TEST_F(SaneEntryTest, APictureOfASizeTheDecodingDoesNotTakeIsPassedOver) {
  // The camera's count says three photos; which sizes they have is known only
  // once each is fetched, so the numbers are the camera's own.
  Serve(Camera({MakePhoto(160, 120, 3), MakePhoto(800, 600, 4), MakePhoto(88, 72, 5)}));
  SANE_Handle h = nullptr;
  ASSERT_EQ(sane_snapsrc_open("cam0", &h), SANE_STATUS_GOOD);
  ASSERT_EQ(SetWord(h, kOptionPicture, 2), SANE_STATUS_GOOD);
  EXPECT_EQ(Scan(h), kIoError);
  sane_snapsrc_cancel(h);
  ASSERT_EQ(SetSource(h, "Automatic Document Feeder"), SANE_STATUS_GOOD);
  std::vector<int> got;
  for (int i = 0; i < 3; ++i) got.push_back(Scan(h));
  EXPECT_EQ(got, (std::vector<int>{160, 88, kNoDocs}));
  sane_snapsrc_close(h);
}

// The data source's transfer of `item` from the same camera, downloaded whole.
std::vector<uint8_t> SourceTransfer(int item) {
  std::vector<uint8_t> rows;
  ResetPictureStore();
  if (!CreatePictureStore()) return rows;
  LoadImagingLibraryFrom(SNAPSRC_BIN_DIR);
  if (OpenCamera() && DownloadPictures(nullptr)) {
    picture_table.current_picture = FindItem(item, nullptr);
    void* bitmap = UpscalePicture(DecodeCurrentPicture());
    FrameSize size;
    RgbRowsFromBitmap(bitmap, BlockSize(bitmap), &rows, &size);
    FreeBlock(bitmap);
  }
  UnloadImagingLibrary();
  DeletePictureStore();
  return rows;
}

TEST_F(SaneEntryTest, SubstitutedClipsAreWhatTheSourceTransfers) {
  // Model 2 with the substitution check: thirteen 352 x 288 photos bring the
  // running sum to 104, so the half-height clip after them reaches 108 and
  // takes its picture from its next frame.
  SimCamConfig config;
  config.status = 0x22;
  config.subst = 1;
  for (int i = 0; i < 13; ++i) config.pictures.push_back(MakePhoto(352, 288, 10 + i));
  for (const SimPicture& frame : MakeClip(352, 144, 3, 40)) config.pictures.push_back(frame);
  config.pictures.push_back(MakePhoto(160, 120, 50));
  SimCamServer& camera = Serve(config);

  SANE_Handle h = nullptr;
  ASSERT_EQ(sane_snapsrc_open("cam0", &h), SANE_STATUS_GOOD);
  ASSERT_EQ(SetWord(h, kOptionPicture, 14), SANE_STATUS_GOOD);
  ASSERT_EQ(sane_snapsrc_start(h), SANE_STATUS_GOOD);
  SANE_Status end;
  const std::vector<uint8_t> clip = ReadFrame(h, 65536, &end);
  // The rule needed every size before the clip, and the two frames' data.
  EXPECT_EQ(camera.Stats().pictures_delivered, 2);
  sane_snapsrc_close(h);

  const std::vector<uint8_t> expected = SourceTransfer(13);
  ASSERT_FALSE(expected.empty());
  EXPECT_TRUE(clip == expected) << "the clip differs from the data source's";
}

}  // namespace
