/*
 * Tests the simulated camera from the outside. The Driver helper speaks to SimCamera only through
 * HandleProperty, the way the source does: it selects a register, writes or reads it, and asks for
 * and frees blocks of a set length. Other tests read the transfer buffer directly through
 * TransferBuffer and FrameOffset and locate the frame by its markers with FindFrame. The rest
 * check rendered scenes, the built-in picture sets, per-session fault counters, scenario and
 * command-line parsing, image-folder loading, and how the socket server starts and removes its
 * file.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <cmath>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "image_folder.h"
#include "raw_format.h"
#include "scenes.h"
#include "sim_options.h"
#include "simcam.h"
#include "support/temp_dir.h"

namespace {

// word1 goes into payload word 1; Block uses it for the block length when setting
// CAMPROP_BLOCK_LENGTH, and passes the value 6 there for block get and free.
CameraPropertyRequest Request(uint32_t id, uint32_t flags, uint32_t word1 = 0) {
  CameraPropertyRequest r{};
  PrepareCameraRequest(r, id, flags);
  r.payload[1] = word1;
  return r;
}

// Drives the camera's registers the way the source does.
struct Driver {
  SimCamera& cam;
  // A write takes two requests. First a REG_SELECT set carries the value and register number. Then
  // a REG_WRITE get is built on the camera's reply buffer, so what the select left in the buffer
  // travels with the write.
  SimReply Write(uint8_t reg, uint8_t value) {
    CameraPropertyRequest r = Request(CAMPROP_REG_SELECT, KSPROPERTY_TYPE_SET);
    SetRequestRegisterBytes(r, value, reg);
    r = cam.HandleProperty(r).buffer;
    PrepareCameraRequest(r, CAMPROP_REG_WRITE, KSPROPERTY_TYPE_GET);
    return cam.HandleProperty(r);
  }
  // A read selects the register with value 0, then asks REG_READ on the buffer the select returned
  // and takes the value byte from the answer.
  uint8_t Read(uint8_t reg) {
    CameraPropertyRequest r = Request(CAMPROP_REG_SELECT, KSPROPERTY_TYPE_SET);
    SetRequestRegisterBytes(r, 0, reg);
    r = cam.HandleProperty(r).buffer;
    PrepareCameraRequest(r, CAMPROP_REG_READ, KSPROPERTY_TYPE_GET);
    return RequestValueByte(cam.HandleProperty(r).buffer);
  }
  // The argument goes to CAMREG_ARG before the code goes to CAMREG_CMD, so the command finds its
  // argument already in place. The command's answer is read back from CAMREG_ARG.
  uint8_t Command(uint8_t code, uint8_t arg) {
    Write(CAMREG_ARG, arg);
    Write(CAMREG_CMD, code);
    return Read(CAMREG_ARG);
  }
  // The length must be set before the block is asked for. In the reply, payload word 2 holds the
  // delivered length and word 3 holds the token that Free hands back.
  SimReply Block(uint32_t length) {
    cam.HandleProperty(Request(CAMPROP_BLOCK_LENGTH, KSPROPERTY_TYPE_SET, length));
    return cam.HandleProperty(Request(CAMPROP_BLOCK_GET, KSPROPERTY_TYPE_GET, 6));
  }
  // Returns a block by its token in payload word 3; until then the camera refuses another block.
  void Free(uint32_t token) {
    CameraPropertyRequest r = Request(CAMPROP_BLOCK_FREE, KSPROPERTY_TYPE_SET, 6);
    r.payload[3] = token;
    cam.HandleProperty(r);
  }
};

// Where the frame starts in a transfer buffer, by its markers; -1 when absent.
long FindFrame(const std::vector<uint8_t>& b, int w, int h) {
  const std::size_t a = static_cast<std::size_t>(w) * h;
  // A frame opens with four 0xFF bytes and 0x55 and closes with four 0xFF bytes and 0xAA starting
  // at s+a+9. The loop bound keeps index s+a+13 inside the buffer. For 160x120, a is 19200, so a
  // match needs at least s+19214 bytes.
  for (std::size_t s = 0; s + a + 14 <= b.size(); ++s) {
    if (b[s] == 0xFF && b[s + 1] == 0xFF && b[s + 2] == 0xFF && b[s + 3] == 0xFF && b[s + 4] == 0x55 &&
        b[s + a + 9] == 0xFF && b[s + a + 10] == 0xFF && b[s + a + 11] == 0xFF && b[s + a + 12] == 0xFF &&
        b[s + a + 13] == 0xAA) {
      return static_cast<long>(s);
    }
  }
  return -1;
}

// Picture 1 is 640x480 (0x280 by 0x1E0). CAMCMD_PARAM indices 3 and 4 answer the width's low and
// high bytes (0x80, 2), and 5 and 6 answer the height's (0xE0, 1). Indices 11 and 20 echo param11
// and param20.
TEST(SimCameraTest, AnswersParametersOfTheSelectedPicture) {
  SimCamConfig config;
  SimPicture p = MakePhoto(640, 480, 1);
  p.mode = 6;
  p.param11 = 1;
  p.param20 = 77;
  config.pictures = {MakePhoto(160, 120, 2), p};
  SimCamera cam(config);
  Driver d{cam};
  EXPECT_EQ(d.Command(CAMCMD_COUNT, 0), 2);
  d.Command(CAMCMD_SELECT, 1);
  const std::vector<int> params = {d.Command(CAMCMD_PARAM, 3),  d.Command(CAMCMD_PARAM, 4),
                                   d.Command(CAMCMD_PARAM, 5),  d.Command(CAMCMD_PARAM, 6),
                                   d.Command(CAMCMD_PARAM, 7),  d.Command(CAMCMD_PARAM, 10),
                                   d.Command(CAMCMD_PARAM, 11), d.Command(CAMCMD_PARAM, 20)};
  EXPECT_EQ(params, (std::vector<int>{0x80, 2, 0xE0, 1, 0x86, 0, 1, 77}));
}

// With status_delay 2, the first two status polls answer 0 and the third answers 0x4C. busy_polls
// 1 gives one busy answer after the select, then 0. CAMCMD_SUBST answers the configured subst.
TEST(SimCameraTest, StatusProbeAndBusyFollowTheConfiguration) {
  SimCamConfig config;
  config.status = 0x4C;
  config.status_delay = 2;
  config.busy_polls = 1;
  config.subst = 3;
  SimCamera cam(config);
  Driver d{cam};
  d.Write(CAMREG_CMD, CAMCMD_PROBE);
  // With a status register present, the probe leaves 0 in CAMREG_ARG.
  EXPECT_EQ(d.Read(CAMREG_ARG), 0);
  const std::vector<int> polls = {d.Command(CAMCMD_STATUS, 0), d.Command(CAMCMD_STATUS, 0),
                                  d.Command(CAMCMD_STATUS, 0)};
  EXPECT_EQ(polls, (std::vector<int>{0, 0, 0x4C}));
  d.Command(CAMCMD_SELECT, 0);
  EXPECT_EQ(d.Command(CAMCMD_BUSY, 0), 1);
  EXPECT_EQ(d.Command(CAMCMD_BUSY, 0), 0);
  EXPECT_EQ(d.Command(CAMCMD_SUBST, 0), 3);

  // The same configuration without the status register makes the probe answer
  // CAMERA_PROBE_NO_STATUS instead of 0.
  config.no_status_register = true;
  SimCamera bare(config);
  Driver b{bare};
  b.Write(CAMREG_CMD, CAMCMD_PROBE);
  EXPECT_EQ(b.Read(CAMREG_ARG), CAMERA_PROBE_NO_STATUS);
}

TEST(SimCameraTest, RefusesMalformedRequests) {
  SimCamera cam(SimCamConfig{});
  // A read that no select announced, a read of another register than the one
  // selected, a foreign property set, the wrong direction, an unknown id.
  EXPECT_NE(cam.HandleProperty(Request(CAMPROP_REG_READ, KSPROPERTY_TYPE_GET)).result, CAMWIRE_OK);
  // This select of CAMREG_ARG is accepted, so the next read of CAMREG_CMD is refused only because
  // it names a register other than the one selected.
  CameraPropertyRequest select = Request(CAMPROP_REG_SELECT, KSPROPERTY_TYPE_SET);
  SetRequestRegisterBytes(select, 0, CAMREG_ARG);
  EXPECT_EQ(cam.HandleProperty(select).result, CAMWIRE_OK);
  CameraPropertyRequest other = Request(CAMPROP_REG_READ, KSPROPERTY_TYPE_GET);
  SetRequestRegisterBytes(other, 0, CAMREG_CMD);
  EXPECT_NE(cam.HandleProperty(other).result, CAMWIRE_OK);
  CameraPropertyRequest foreign = Request(CAMPROP_ALIVE, KSPROPERTY_TYPE_GET);
  // Flipping one bit of the set's first byte leaves id and direction valid, so the set alone
  // causes the refusal.
  foreign.set[0] ^= 1;
  EXPECT_NE(cam.HandleProperty(foreign).result, CAMWIRE_OK);
  EXPECT_NE(cam.HandleProperty(Request(CAMPROP_ALIVE, KSPROPERTY_TYPE_SET)).result, CAMWIRE_OK);
  EXPECT_NE(cam.HandleProperty(Request(999, KSPROPERTY_TYPE_GET)).result, CAMWIRE_OK);
}

// For each of the first seven built-in pictures, the buffer has exactly the requested length, the
// markers sit at FrameOffset, and the bytes after the five-byte start marker equal the raw
// encoding of the rendered scene. The scene is rendered at RawPictureHeight rather than p.height,
// matching what EncodeRawFrame expects.
TEST(SimCameraTest, TheTransferBufferHoldsTheRawFrameBetweenMarkersAtVaryingOffsets) {
  SimCamConfig config;
  config.pictures = BuiltInPictures(1);
  SimCamera cam(config);
  std::vector<std::size_t> offsets;
  for (int i = 0; i < 7; ++i) {
    const SimPicture& p = config.pictures[static_cast<std::size_t>(i)];
    const std::size_t length = static_cast<std::size_t>(p.width) * p.height + 128;
    std::vector<uint8_t> buffer = cam.TransferBuffer(i, length);
    ASSERT_EQ(buffer.size(), length);
    const long s = FindFrame(buffer, p.width, p.height);
    ASSERT_GE(s, 0) << i;
    EXPECT_EQ(static_cast<std::size_t>(s), cam.FrameOffset(i, length));
    RawFrameParams params{p.width, p.height, p.mode, p.param20, p.param11};
    std::vector<uint8_t> rgb = RenderScene(p.scene, p.width, RawPictureHeight(params));
    std::vector<uint8_t> frame = EncodeRawFrame(rgb.data(), params);
    EXPECT_TRUE(std::equal(frame.begin(), frame.end(), buffer.begin() + s + 5)) << i;
    offsets.push_back(static_cast<std::size_t>(s));
  }
  std::sort(offsets.begin(), offsets.end());
  // After sorting, std::unique packs the distinct offsets to the front. More than three distinct
  // offsets among seven pictures shows that the offset varies from picture to picture.
  EXPECT_GT(std::unique(offsets.begin(), offsets.end()) - offsets.begin(), 3);
}

// frame_offset 37 pins the offset. A missing start or a damaged end both defeat FindFrame, yet the
// damaged picture still has its 0x55 start byte at 37+4.
TEST(SimCameraTest, MarkersCanBeMissingOrDamagedAndTheOffsetFixed) {
  SimCamConfig config;
  config.frame_offset = 37;
  SimPicture missing = MakePhoto(160, 120, 1);
  missing.markers = SimMarkers::MissingStart;
  SimPicture damaged = MakePhoto(160, 120, 1);
  damaged.markers = SimMarkers::DamagedEnd;
  config.pictures = {MakePhoto(160, 120, 1), missing, damaged};
  SimCamera cam(config);
  const std::size_t length = 160 * 120 + 128;
  EXPECT_EQ(FindFrame(cam.TransferBuffer(0, length), 160, 120), 37);
  EXPECT_EQ(FindFrame(cam.TransferBuffer(1, length), 160, 120), -1);
  EXPECT_EQ(FindFrame(cam.TransferBuffer(2, length), 160, 120), -1);
  EXPECT_EQ(cam.TransferBuffer(2, length)[37 + 4], 0x55);  // the start is still there
}

// With extra_block_bytes 50, asking for 88*72+128 = 6464 bytes delivers 6514. That length is
// reported both in payload word 2 and in data.
TEST(SimCameraTest, BlockReadsHandOutOneBufferAtATimeAndMayDeliverMore) {
  SimCamConfig config;
  config.pictures = {MakePhoto(88, 72, 1)};
  config.extra_block_bytes = 50;
  SimCamera cam(config);
  Driver d{cam};
  // A block asked for before any picture is selected is refused.
  EXPECT_NE(d.Block(100).result, CAMWIRE_OK);  // nothing selected
  d.Command(CAMCMD_SELECT, 0);
  SimReply reply = d.Block(88 * 72 + 128);
  ASSERT_EQ(reply.result, CAMWIRE_OK);
  EXPECT_EQ(reply.buffer.payload[2], 88u * 72 + 128 + 50);
  EXPECT_EQ(reply.data.size(), 88u * 72 + 128 + 50);
  // Only one block may be out at a time; freeing it by its token brings blocks_outstanding back to
  // 0 and lets the next request through.
  EXPECT_NE(d.Block(10).result, CAMWIRE_OK);  // the first buffer is still out
  d.Free(reply.buffer.payload[3]);
  EXPECT_EQ(cam.stats().blocks_outstanding, 0);
  EXPECT_EQ(d.Block(10).result, CAMWIRE_OK);
}

// Each of the first two pictures is selected, fetched and freed while ALIVE still answers 1. After
// the second, ALIVE answers 0 with close_after set, and stats report the camera gone.
TEST(SimCameraTest, GoesAwayAfterTheConfiguredNumberOfPictures) {
  SimCamConfig config;
  config.pictures = MakeClip(88, 72, 3, 1);
  config.gone_after = 2;
  SimCamera cam(config);
  Driver d{cam};
  auto alive = [&] {
    SimReply r = cam.HandleProperty(Request(CAMPROP_ALIVE, KSPROPERTY_TYPE_GET));
    return std::make_pair(RequestValueByte(r.buffer), r.close_after);
  };
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(alive(), std::make_pair(uint8_t{1}, false));
    d.Command(CAMCMD_SELECT, static_cast<uint8_t>(i));
    SimReply block = d.Block(88 * 72 + 128);
    ASSERT_EQ(block.result, CAMWIRE_OK);
    d.Free(block.buffer.payload[3]);
  }
  EXPECT_EQ(alive(), std::make_pair(uint8_t{0}, true));
  EXPECT_TRUE(cam.stats().gone);
}

// Standard deviation of all bytes, computed as the root of the mean square minus the square mean.
// A flat image gives 0, so a spread above 15 means the scene has visible detail.
double Spread(const std::vector<uint8_t>& rgb) {
  double sum = 0, sq = 0;
  for (uint8_t v : rgb) sum += v, sq += double(v) * v;
  const double n = static_cast<double>(rgb.size());
  return std::sqrt(sq / n - (sum / n) * (sum / n));
}

TEST(SceneTest, ScenesHaveDetailInEveryAcceptedSizeAndClipFramesMove) {
  // Every width and every height once.
  for (std::size_t i = 0; i < std::size(kSimWidths); ++i) {
    const int w = kSimWidths[i];
    const int h = kSimHeights[(i + 2) % std::size(kSimHeights)];
    std::vector<uint8_t> rgb = RenderScene(SimScene{static_cast<uint32_t>(w * h), 0, 1}, w, h);
    ASSERT_EQ(rgb.size(), static_cast<std::size_t>(w) * h * 3);
    EXPECT_GT(Spread(rgb), 15.0) << w << "x" << h;
  }
  std::vector<SimPicture> clip = MakeClip(160, 120, 4, 9);
  for (std::size_t i = 1; i < clip.size(); ++i) {
    std::vector<uint8_t> a = RenderScene(clip[i - 1].scene, 160, 120);
    std::vector<uint8_t> b = RenderScene(clip[i].scene, 160, 120);
    double diff = 0;
    for (std::size_t j = 0; j < a.size(); ++j) diff += std::abs(int(a[j]) - int(b[j]));
    // The mean absolute byte difference between consecutive clip frames must exceed 4, so each
    // frame visibly moves.
    EXPECT_GT(diff / static_cast<double>(a.size()), 4.0) << "frame " << i;
  }
  // The same scene comes out the same every time.
  EXPECT_EQ(RenderScene({5, 0, 1}, 88, 72), RenderScene({5, 0, 1}, 88, 72));
}

// BuiltInPictures(1) holds 27 pictures: 7 of kind 0, 2 of kind 17 and 18 of kind 1.
// AllSizePictures(1) holds 36.
TEST(SimPicturesTest, TheSetsHoldWhatTheySay) {
  std::vector<SimPicture> builtin = BuiltInPictures(1);
  ASSERT_EQ(builtin.size(), 27u);
  int photos = 0, clips = 0, frames = 0;
  for (const SimPicture& p : builtin) {
    photos += p.kind == 0;
    clips += p.kind == 17;
    frames += p.kind == 1;
  }
  EXPECT_EQ(photos, 7);
  EXPECT_EQ(clips, 2);
  EXPECT_EQ(frames, 18);
  EXPECT_EQ(AllSizePictures(1).size(), 36u);
}

// The fault counters count requests within one handle. fail_at 2 fails only the second request,
// and a new handle starts the count over. gone_at 3 leaves the third request unanswered and
// refuses any later handle. mute_at 2 hangs every request from the second on, again restarting
// with a new handle.
TEST(SimCameraTest, FaultsCountTheRequestsOfASession) {
  const struct {
    const char* name;
    int fail_at, gone_at, mute_at;
    // What requests 1..4 of each session get: 'o' answered, 'f' failed,
    // 'g' never answered (gone), 'm' never answered (hung).
    const char* first_session;
    const char* second_session;
  } cases[] = {
      {"fail at 2", 2, 0, 0, "ofoo", "ofoo"},
      {"gone at 3", 0, 3, 0, "oog", ""},
      {"mute at 2", 0, 0, 2, "omm", "omm"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SimCamConfig config;
    config.fail_at = c.fail_at;
    config.gone_at = c.gone_at;
    config.mute_at = c.mute_at;
    SimCamera camera(config);
    for (const char* expected : {c.first_session, c.second_session}) {
      uint32_t handle = 0;
      if (*expected == '\0') {
        EXPECT_FALSE(camera.OpenHandle(&handle)) << "a camera gone gives no handle";
        continue;
      }
      ASSERT_TRUE(camera.OpenHandle(&handle));
      std::string got;
      for (std::size_t i = 0; i < std::strlen(expected); ++i) {
        CameraPropertyRequest request{};
        PrepareCameraRequest(request, CAMPROP_PRESENCE, KSPROPERTY_TYPE_GET);
        const SimReply reply = camera.HandleProperty(request);
        // Muted is checked before unanswered, and both before the result, so a reply that is not
        // answered is never scored as failed.
        got += reply.muted ? 'm' : reply.unanswered ? 'g' : reply.result == CAMWIRE_OK ? 'o' : 'f';
      }
      EXPECT_EQ(got, expected);
    }
  }
}

// A scenario line may use "key = value", "key=value" or "key value", and also accepts bare flags,
// # comments and comma lists. The clip with frames=3 expands into pictures 2 to 4: the first is
// kind 17 and the rest kind 1, all sharing one seed with different frames. With the two photos,
// that makes five pictures.
TEST(SimOptionsTest, AScenarioFileDescribesTheCamera) {
  SimCamOptions options;
  std::string error;
  ASSERT_TRUE(ParseScenario("# an odd camera\n"
                            "name = KX3300A Toy Camera\n"
                            "status 0x4C\n"
                            "no-status-register\n"
                            "subst=1\npresence = 1\ngone-after = 3\nextra-block-bytes 100\n"
                            "frame-offset = 37\nfail = 200, 301\nrefuse-handle = no\n"
                            "fail-at = 7\ngone-at 40\nmute-at=90\n"
                            "photo 352x288 mode=3 param20=5 param11=1\n"
                            "photo 800x600 markers=damaged no-kind kind=17\n"
                            "clip 160x120 frames=3 markers=missing\n",
                            "odd.txt", options, &error))
      << error;
  FinishSimPictures(options);
  const SimCamConfig& c = options.camera;
  EXPECT_EQ(c.friendly_name, "KX3300A Toy Camera");
  EXPECT_EQ(c.status, 0x4C);
  EXPECT_TRUE(c.no_status_register);
  EXPECT_EQ(c.subst, 1);
  EXPECT_EQ(c.presence, 1);
  EXPECT_EQ(c.gone_after, 3);
  EXPECT_EQ(c.extra_block_bytes, 100u);
  EXPECT_EQ(c.frame_offset, 37);
  EXPECT_EQ(c.failing_requests, (std::vector<uint32_t>{200, 301}));
  EXPECT_FALSE(c.refuse_handle);
  EXPECT_EQ(c.fail_at, 7);
  EXPECT_EQ(c.gone_at, 40);
  EXPECT_EQ(c.mute_at, 90);
  ASSERT_EQ(c.pictures.size(), 5u);  // added pictures replace the built-in set
  EXPECT_EQ(c.pictures[0].mode, 3);
  EXPECT_EQ(c.pictures[0].param20, 5);
  EXPECT_EQ(c.pictures[1].width, 800);
  EXPECT_EQ(c.pictures[1].markers, SimMarkers::DamagedEnd);
  EXPECT_FALSE(c.pictures[1].kind_valid);
  EXPECT_EQ(c.pictures[2].kind, 17);
  EXPECT_EQ(c.pictures[3].kind, 1);
  EXPECT_EQ(c.pictures[4].markers, SimMarkers::MissingStart);
  EXPECT_EQ(c.pictures[3].scene.seed, c.pictures[2].scene.seed);
  EXPECT_NE(c.pictures[3].scene.frame, c.pictures[2].scene.frame);

  SimCamOptions bad;
  // An error names the file, the line and the value. An unknown key, a size without a height, and
  // an unknown picture word are refused as well.
  EXPECT_FALSE(ParseScenario("status = 0x4C\nstatus = 300\n", "bad.txt", bad, &error));
  EXPECT_EQ(error, "bad.txt:2: bad value \"300\" for status");
  EXPECT_FALSE(ParseScenario("colour = red\n", "bad.txt", bad, &error));
  EXPECT_FALSE(ParseScenario("photo 352\n", "bad.txt", bad, &error));
  EXPECT_FALSE(ParseScenario("photo 352x288 sparkle\n", "bad.txt", bad, &error));
}

TEST(SimOptionsTest, TheShippedScenariosParse) {
  const struct {
    const char* file;
    std::size_t pictures;
  } cases[] = {{"model12.txt", 10}, {"no-status.txt", 27}, {"substitution.txt", 17},
               {"troubled.txt", 9}, {"empty.txt", 0},     {"absent.txt", 27}};
  for (const auto& c : cases) {
    SimCamOptions options;
    std::string error;
    EXPECT_TRUE(LoadScenarioFile(std::string(SIMCAM_SCENARIO_DIR) + "/" + c.file, options, &error)) << error;
    FinishSimPictures(options);
    EXPECT_EQ(options.camera.pictures.size(), c.pictures) << c.file;
  }
}

// Command-line options match the scenario keys. The scenario file supplies status 0x22.
// "--pictures builtin" adds the 27 built-in pictures to the photo, giving 28, with the photo last.
TEST(SimOptionsTest, TheCommandLineUsesTheSameSettings) {
  TempDir dir;
  WriteTextFile(dir.File("s.txt"), "status = 0x22\n");
  const std::string scenario = dir.File("s.txt");
  const char* argv[] = {"simcam", "--name=My Cam", "--scenario", scenario.c_str(), "--no-status-register",
                        "--photo", "320x240,mode=2", "--pictures", "builtin", "--devices", "/tmp/x",
                        "--socket", "cam7"};
  SimCamOptions options;
  std::string error;
  ASSERT_TRUE(ParseSimCommandLine(static_cast<int>(std::size(argv)), argv, options, &error)) << error;
  FinishSimPictures(options);
  EXPECT_EQ(options.camera.friendly_name, "My Cam");
  EXPECT_EQ(options.camera.status, 0x22);
  EXPECT_TRUE(options.camera.no_status_register);
  EXPECT_EQ(options.camera.pictures.size(), 28u);
  EXPECT_EQ(options.camera.pictures.back().mode, 2);
  EXPECT_EQ(options.devices_dir, "/tmp/x");
  EXPECT_EQ(options.socket_name, "cam7");

  // "--no-pictures" leaves the list empty rather than falling back to the built-in set.
  SimCamOptions none;
  const char* empty[] = {"simcam", "--no-pictures"};
  ASSERT_TRUE(ParseSimCommandLine(2, empty, none, &error));
  FinishSimPictures(none);
  EXPECT_TRUE(none.camera.pictures.empty());

  // An option missing its value is refused, and so is a socket name that climbs out of the device
  // folder with "../".
  const char* wrong[] = {"simcam", "--status"};
  EXPECT_FALSE(ParseSimCommandLine(2, wrong, none, &error));
  const char* escape[] = {"simcam", "--socket=../x"};
  EXPECT_FALSE(ParseSimCommandLine(2, escape, none, &error));
}

// Images load in name order, so the red a.jpg comes before the green b.png. The text file is
// skipped and reported. A 352x144 photo holds 352x288 pixels of image.
TEST(ImageFolderTest, ReadsImagesAsPhotosOfTheChosenSize) {
  TempDir dir;
  QImage wide(400, 100, QImage::Format_RGB888);
  wide.fill(QColor(10, 200, 30));
  ASSERT_TRUE(wide.save(QString::fromStdString(dir.File("b.png"))));
  QImage square(50, 50, QImage::Format_RGB888);
  square.fill(QColor(250, 20, 40));
  ASSERT_TRUE(square.save(QString::fromStdString(dir.File("a.jpg"))));
  WriteTextFile(dir.File("c.txt"), "not an image");

  std::vector<SimPicture> pictures;
  std::vector<std::string> skipped;
  EXPECT_EQ(LoadImageFolder(dir.path(), 352, 144, pictures, &skipped), 2);
  EXPECT_EQ(skipped, std::vector<std::string>{"c.txt"});
  ASSERT_EQ(pictures.size(), 2u);
  // Name order; a half-height photo holds a picture of twice its height.
  EXPECT_EQ(pictures[0].rgb.size(), 352u * 288 * 3);
  EXPECT_NEAR(pictures[0].rgb[0], 250, 6);
  EXPECT_NEAR(pictures[1].rgb[1], 200, 2);

  SimCamConfig config;
  config.pictures = pictures;
  config.frame_offset = 0;
  SimCamera cam(config);
  // With frame_offset 0, the second picture's frame starts at byte 0 of its transfer buffer.
  EXPECT_EQ(FindFrame(cam.TransferBuffer(1, 352 * 144 + 128), 352, 144), 0);
}

// A picture one pixel high or wide must not be scaled to cover the photo
// first: that image would be thousands of photos large.
TEST(ImageFolderTest, APictureOfOneRowOrColumnBecomesAPhotoOfItsMiddle) {
  TempDir dir;
  QImage column(1, 100000, QImage::Format_RGB888);
  column.fill(QColor(10, 200, 30));
  ASSERT_TRUE(column.save(QString::fromStdString(dir.File("a.png"))));
  QImage row(100000, 1, QImage::Format_RGB888);
  row.fill(QColor(250, 20, 40));
  ASSERT_TRUE(row.save(QString::fromStdString(dir.File("b.png"))));

  std::vector<SimPicture> pictures;
  std::vector<std::string> skipped;
  EXPECT_EQ(LoadImageFolder(dir.path(), 640, 480, pictures, &skipped), 2);
  EXPECT_TRUE(skipped.empty());
  ASSERT_EQ(pictures.size(), 2u);
  for (const SimPicture& p : pictures) ASSERT_EQ(p.rgb.size(), 640u * 480 * 3);
  EXPECT_NEAR(pictures[0].rgb[1], 200, 2);
  // Index 640*240*3 is the first pixel of row 240, where the red of the one-row image lands.
  EXPECT_NEAR(pictures[1].rgb[640 * 240 * 3], 250, 2);
}

// A path already holding a plain file is refused rather than replaced. Once that file is removed,
// the server starts, reports its path, and removes the socket file when it is destroyed.
TEST(SimCamServerTest, ServesTheNameOverItsSocketAndCleansUp) {
  TempDir dir;
  const std::string path = dir.File("cam");
  WriteTextFile(path, "a file that is not a socket");
  {
    SimCamServer refused(SimCamConfig{});
    std::string error;
    EXPECT_FALSE(refused.Start(path, &error));
  }
  std::remove(path.c_str());
  {
    SimCamServer server(SimCamConfig{});
    std::string error;
    ASSERT_TRUE(server.Start(path, &error)) << error;
    EXPECT_EQ(server.path(), path);
  }
  EXPECT_NE(access(path.c_str(), F_OK), 0);
}

}  // namespace
