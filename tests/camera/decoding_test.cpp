// Decoding against the built imaging library: .bar files are made the way a
// download makes them, from raw frames of generated scenes, in a private store.
#include "camera/decoding.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "camera/camera_commands.h"
#include "camera/imaging_library.h"
#include "camera/picture_store.h"
#include "camera/picture_table.h"
#include "camera/pixel_scaling.h"
#include "camera/camera_process_state.h"
#include "camera/settings.h"
#include "platform/plain_files.h"
#include "support/imaging_scene.h"
#include "platform/memory.h"
#include "raw_format.h"
#include "support/sandbox.h"

namespace {

// One picture as the tests store it: Store turns its size, mode, param20 and param11_flag into
// both the raw frame's parameters and the .bar header, and copies size, mode and kind into the
// table record.
struct Picture {
  int width = 640;
  int height = 480;  // as stored: half the scene's height for half-height pictures
  int mode = 0;
  int param20 = 8;
  int param11_flag = 0;
  int variant = 0;
  int kind = kPicturePhoto;
  uint8_t header_mode = 0;  // what the .bar header's byte 2 says; mode unless set otherwise
  bool header_mode_set = false;
};

// A picture wider than twice its stored height is half-height, so its scene has twice the rows:
// 352x144 gives 352 > 288 and a 352x288 scene, while 640x480 gives 640 > 960 false and stays 480
// rows.
int SceneHeight(const Picture& p) { return p.width > 2 * p.height ? 2 * p.height : p.height; }

// The reference image a decoded bitmap is measured against; the same size and variant give the
// same scene here and in Store, so encoding and comparison agree.
std::vector<uint8_t> SceneOf(const Picture& p) { return MakeScene(p.width, SceneHeight(p), p.variant); }

// Copies width times height times three bytes after the header, with no row padding, so it matches
// only blocks laid out that way, as FlatBitmap's are.
std::vector<uint8_t> Pixels(void* bitmap) {
  const auto* p = static_cast<const uint8_t*>(bitmap) + kBitmapHeaderSize;
  return {p, p + static_cast<std::size_t>(BitmapWidth(bitmap)) * BitmapHeight(bitmap) * 3};
}

// Average over every channel byte, used only to compare how bright two decodes of the same picture
// are.
double MeanLevel(void* bitmap) {
  double sum = 0;
  const std::vector<uint8_t> pixels = Pixels(bitmap);
  for (uint8_t v : pixels) sum += v;
  return sum / static_cast<double>(pixels.size());
}

// Reads a 32-bit header field through memcpy, so any offset works; FlatBitmap puts width at 4,
// height at 8, the format word at 12 and the pixel byte count at 20.
int32_t HeaderField(const void* bitmap, std::size_t offset) {
  int32_t v = 0;
  std::memcpy(&v, static_cast<const uint8_t*>(bitmap) + offset, sizeof v);
  return v;
}

// A bitmap of one flat colour, as the decoder would hand it to UpscalePicture.
void* FlatBitmap(int width, int height, uint8_t level) {
  // Three bytes per pixel: a 4x4 picture needs 48 pixel bytes.
  const std::size_t pixels = static_cast<std::size_t>(width) * height * 3;
  auto* block = static_cast<uint8_t*>(AllocBlock(kBitmapHeaderSize + pixels));
  // The six 32-bit fields at the block's start; tests that want a header that lies overwrite the
  // width at offset 4 or the height at offset 8 afterwards.
  const int32_t header[6] = {kBitmapHeaderSize, width, height, 0x00180001, 0, static_cast<int32_t>(pixels)};
  std::memcpy(block, header, sizeof header);
  // Every channel gets the same level, so an enlarged copy must be flat at that level too.
  std::memset(block + kBitmapHeaderSize, level, pixels);
  return block;
}

// Decoding tests share one sandbox folder as both store and picture folder, and the imaging
// library loaded from the build folder.
class DecodingTest : public ::testing::Test, public Sandbox {
 protected:
  // Clears camera state first, so records, adjustments and enlarge settings from an earlier test
  // cannot steer this one.
  void SetUp() override {
    ResetCameraProcessState();
    std::snprintf(picture_store.store_dir, kStorePathSize, "%s", dir_.path().c_str());
    std::snprintf(picture_store.picture_dir, kStorePathSize, "%s", dir_.path().c_str());
    LoadImagingLibraryFrom(SNAPSRC_BIN_DIR);
    // Without the decoder entry point every decoding expectation below would fail for an unrelated
    // reason, so the test stops here instead.
    ASSERT_NE(imaging_library.IP_hDIB, nullptr);
  }
  // Clears camera state again so nothing set here leaks into the next test.
  void TearDown() override {
    ResetCameraProcessState();
  }

  // Stores the picture as record `index` the way a download does: the
  // camera's frame with its markers in a transfer buffer, the header written
  // over its start; and fills the record as the download would.
  void Store(int index, const Picture& p) {
    RawFrameParams params;
    params.width = p.width;
    params.height = p.height;
    params.mode = p.mode;
    params.param20 = p.param20;
    params.param11_flag = p.param11_flag;
    const std::vector<uint8_t> scene = SceneOf(p);
    // The encoded frame must be one byte per pixel plus four, as checked next: 176x144 gives 25348
    // bytes.
    const std::vector<uint8_t> frame = EncodeRawFrame(scene.data(), params);
    ASSERT_EQ(frame.size(), static_cast<std::size_t>(p.width) * p.height + 4);

    // The zero-filled transfer buffer holds the frame between its start and end markers, as a
    // download receives it.
    std::vector<uint8_t> buffer(TransferSize(p.width, p.height), 0);
    std::memcpy(buffer.data(), kFrameStartMarker, kFrameMarkerSize);
    std::memcpy(buffer.data() + kFrameMarkerSize, frame.data(), frame.size());
    std::memcpy(buffer.data() + kFrameMarkerSize + frame.size(), kFrameEndMarker, kFrameMarkerSize);
    // Header byte 2 carries header_mode only when a test sets it, otherwise the picture's own
    // mode.
    const BarHeader header{static_cast<uint8_t>(p.param11_flag), static_cast<uint8_t>(p.param20),
                           p.header_mode_set ? p.header_mode : static_cast<uint8_t>(p.mode), p.width, p.height};
    ASSERT_TRUE(StorePicture(index, buffer.data(), buffer.size(), header));

    // The record is rebuilt from scratch, so no field from an earlier Store survives.
    PictureRecord& r = picture_table.records[index];
    r = {};
    r.width = p.width;
    r.height = p.height;
    r.mode = p.mode;
    r.kind = p.kind;
    // Below 352 columns counts as narrow: 176 is narrow, 352 is not.
    r.narrow = p.width < 352;
    r.half_height = p.width > 2 * p.height;
    r.selected = 1;
    // The count only grows to cover the stored index; tests that need a smaller table set it back
    // themselves.
    if (index >= picture_table.picture_count) picture_table.picture_count = index + 1;
  }

  // PicturePath failing is reported as a test failure, and the buffer is then returned as found.
  std::string PathOf(int index) const {
    char path[kStorePathSize + 16];
    EXPECT_TRUE(PicturePath(index, path, sizeof path));
    return path;
  }

  // Rewrites the stored file of `index` as its first `length` bytes.
  void Truncate(int index, std::size_t length) const { std::filesystem::resize_file(PathOf(index), length); }
};

// Each size is stored as record 0 of an empty table and decoded; smaller and half-height pictures
// get lower PSNR floors.
TEST_F(DecodingTest, DecodesTheCurrentPictureCloseToTheScene) {
  struct Case {
    const char* name;
    Picture picture;
    double min_psnr;
  };
  const Case cases[] = {
      {"640x480", {640, 480}, 38.0},
      {"352x288", {352, 288}, 36.0},
      {"176x144 narrow", {176, 144}, 33.0},
      {"352x144 half-height", {352, 144}, 31.0},
      {"320x120 narrow half-height", {320, 120}, 30.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ResetPictureTable();
    Store(0, c.picture);
    void* bitmap = DecodeCurrentPicture();
    ASSERT_NE(bitmap, nullptr);
    // A half-height picture decodes to its scene's full height, so 352x144 must come back as
    // 352x288.
    const int height = SceneHeight(c.picture);
    EXPECT_EQ(BitmapWidth(bitmap), c.picture.width);
    EXPECT_EQ(BitmapHeight(bitmap), height);
    // The pixel byte count field at offset 20: 352x288 gives 304128.
    EXPECT_EQ(HeaderField(bitmap, 20), c.picture.width * height * 3);
    const double psnr = PictureSnr(SceneOf(c.picture), static_cast<uint8_t*>(bitmap) + kBitmapHeaderSize,
                                   c.picture.width, height);
    std::printf("[ PSNR     ] %-28s %.2f dB\n", c.name, psnr);
    // The measured PSNR is also written into the test's recorded properties, so it appears in the
    // XML report.
    RecordProperty(c.name, std::to_string(psnr));
    EXPECT_GE(psnr, c.min_psnr);
    FreeBlock(bitmap);
  }
}

// The header carries mode 1, param20 20 and param11_flag 1; the record is zeroed in those fields
// after Store, so only reading the header can set them.
TEST_F(DecodingTest, HeaderFieldsGoIntoTheRecordAndSteerTheLibrary) {
  // The frame was read mirrored, from a window one column in, over a black
  // level of 20; the record knows none of it until the header is read.
  struct Case {
    const char* name;
    uint8_t header_mode;
    int table_mode;
    int expected_mode;
  };
  // kBarModeUnchanged in the header leaves the table's mode 1 in place; mode 1 in the header
  // overrides the table's 0.
  const Case cases[] = {
      {"header gives the mode", 1, 0, 1},
      {"0xFF keeps the table's mode", kBarModeUnchanged, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Picture p{352, 288};
    p.mode = 1;
    p.param20 = 20;
    p.param11_flag = 1;
    p.header_mode = c.header_mode;
    p.header_mode_set = true;
    Store(0, p);
    PictureRecord& r = picture_table.records[0];
    r.mode = c.table_mode;
    r.param20 = 0;
    r.param11_flag = 0;
    // The decode is expected to copy the camera model into the record.
    camera_state.camera_model = 12;

    void* bitmap = DecodeCurrentPicture();
    ASSERT_NE(bitmap, nullptr);
    EXPECT_EQ(r.mode, c.expected_mode);
    EXPECT_EQ(r.param20, 20);
    EXPECT_EQ(r.param11_flag, 1);
    EXPECT_EQ(r.record_size, kPictureRecordSize);
    EXPECT_EQ(r.model, 12);
    EXPECT_EQ(r.adjust, nullptr);  // no pointer to a dead array stays behind
    EXPECT_GE(PictureSnr(SceneOf(p), static_cast<uint8_t*>(bitmap) + kBitmapHeaderSize, 352, 288), 36.0);
    FreeBlock(bitmap);
  }
}

// Record 0 asks for the next record's picture; record 1's header says mode 2 while its table entry
// says 0.
TEST_F(DecodingTest, UseNextDecodesTheNextFileAndNothingAtTheEnd) {
  Picture first{352, 288};
  Picture second{352, 288};
  second.variant = 1;
  second.mode = 2;
  Store(0, first);
  Store(1, second);
  picture_table.records[0].use_next = 1;
  picture_table.records[1].mode = 0;
  // Removing record 0's file proves the decode reads only record 1's.
  std::filesystem::remove(PathOf(0));  // the substitution never reads its own file

  picture_table.current_picture = 0;
  void* bitmap = DecodeCurrentPicture();
  ASSERT_NE(bitmap, nullptr);
  EXPECT_GE(PictureSnr(SceneOf(second), static_cast<uint8_t*>(bitmap) + kBitmapHeaderSize, 352, 288), 36.0);
  // Record 1 getting mode 2 shows the header read went into the record that was used, not the
  // current one.
  EXPECT_EQ(picture_table.records[1].mode, 2);  // the record used is the next one
  EXPECT_EQ(picture_table.current_picture, 0);
  FreeBlock(bitmap);

  // On the last record there is no next one; a file beyond the table is not read.
  Store(2, first);
  picture_table.picture_count = 2;
  picture_table.records[1].use_next = 1;
  picture_table.current_picture = 1;
  EXPECT_EQ(DecodeCurrentPicture(), nullptr);
}

// Null is expected with no records, and for a current index below zero, at the count, or far past
// it.
TEST_F(DecodingTest, NothingToDecodeGivesNull) {
  EXPECT_EQ(DecodeCurrentPicture(), nullptr);  // empty table

  Store(0, Picture{176, 144});
  for (int current : {-1, 1, 500}) {
    picture_table.current_picture = current;
    EXPECT_EQ(DecodeCurrentPicture(), nullptr) << current;
  }
  picture_table.current_picture = 0;
  // A count far beyond the records still decodes record 0, since only the current record's file is
  // read.
  picture_table.picture_count = 100000;  // past the table: still only record 0's file
  void* bitmap = DecodeCurrentPicture();
  EXPECT_NE(bitmap, nullptr);
  FreeBlock(bitmap);
}

TEST_F(DecodingTest, AFileShorterThanThePictureNeedsIsNeverHandedToTheLibrary) {
  const Picture p{176, 144};
  // Five header bytes, one byte per pixel, four trailer bytes: 5 + 25344 + 4 = 25353.
  const std::size_t needed = 5 + 176 * 144 + 4;
  EXPECT_EQ(BarFileBytes(176, 144), needed);
  struct Case {
    const char* name;
    std::size_t length;
    bool decodes;
  };
  const Case cases[] = {
      {"exactly header, mosaic and trailer", needed, true},
      {"one byte short", needed - 1, false},
      {"header only", 5, false},
      {"empty", 0, false},
  };
  // Each case stores a fresh file before cutting it, so one case's truncation never reaches the
  // next.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Store(0, p);
    Truncate(0, c.length);
    // The header says mode 0; a refused file must leave this 3 untouched, showing no header field
    // was applied.
    picture_table.records[0].mode = 3;
    void* bitmap = DecodeCurrentPicture();
    EXPECT_EQ(bitmap != nullptr, c.decodes);
    // A file that is not a picture of the record changes nothing in it.
    if (!c.decodes) {
      EXPECT_EQ(picture_table.records[0].mode, 3);
    }
    FreeBlock(bitmap);
  }

  std::filesystem::remove(PathOf(0));
  EXPECT_EQ(DecodeCurrentPicture(), nullptr);  // missing file
  // A folder at the picture's path must be refused like a missing file.
  std::filesystem::create_directory(PathOf(0));
  EXPECT_EQ(DecodeCurrentPicture(), nullptr);  // not a file at all
}

// Zero or negative sizes give null before any file is read.
TEST_F(DecodingTest, ARecordWithoutASizeIsNotDecoded) {
  Store(0, Picture{176, 144});
  for (auto [w, h] : {std::pair{0, 144}, std::pair{176, -4}, std::pair{-176, -144}}) {
    picture_table.records[0].width = w;
    picture_table.records[0].height = h;
    EXPECT_EQ(DecodeCurrentPicture(), nullptr) << w << "x" << h;
  }
  // A record larger than its file asks for more than the file holds.
  picture_table.records[0].width = 640;
  picture_table.records[0].height = 480;
  EXPECT_EQ(DecodeCurrentPicture(), nullptr);
}

TEST_F(DecodingTest, WithoutTheLibraryNothingIsDecoded) {
  Store(0, Picture{352, 288});
  // With the decoder entry point gone, both a decode and a thumbnail give null; unloading the
  // library must give the same.
  imaging_library.IP_hDIB = nullptr;
  EXPECT_EQ(DecodeCurrentPicture(), nullptr);
  EXPECT_EQ(MakeThumbnail(0), nullptr);
  UnloadImagingLibrary();
  EXPECT_EQ(DecodeCurrentPicture(), nullptr);
}

// Stand-ins for a library that answers with something else than the picture.
void* WrongWidth(const void*, const uint8_t*) { return FlatBitmap(351, 288, 0); }
// Half the stored height: the decoder must expect 288 rows, not the half-height mosaic's 144.
void* WrongHeight(const void*, const uint8_t*) { return FlatBitmap(352, 144, 0); }
// A 1x1 block whose header is patched to say 352x288, though its pixel count at offset 20 still
// says 3 bytes.
void* HeaderOnly(const void*, const uint8_t*) {
  void* bitmap = FlatBitmap(1, 1, 0);
  const int32_t size[2] = {352, 288};
  std::memcpy(static_cast<uint8_t*>(bitmap) + 4, size, sizeof size);  // claims rows it lacks
  return bitmap;
}
void* Nothing(const void*, const uint8_t*) { return nullptr; }

TEST_F(DecodingTest, TheLibrarysBitmapIsCheckedBeforeUse) {
  Store(0, Picture{352, 288});
  // Each bad answer is installed as the decoder; a decode and a thumbnail must both refuse it.
  for (KX3300_IP_hDIB_Proc proc : {WrongWidth, WrongHeight, HeaderOnly, Nothing}) {
    imaging_library.IP_hDIB = proc;
    EXPECT_EQ(DecodeCurrentPicture(), nullptr);
    EXPECT_EQ(MakeThumbnail(0), nullptr);
  }
}

// Records 2 and 3 continue the clip started at record 1, so the five records make three items:
// photo, clip, photo.
TEST_F(DecodingTest, ItemsAndThumbnailsLeaveTheCurrentPictureAlone) {
  // Item 0 a photo, item 1 a clip of three frames, item 2 a photo.
  Picture clip_start{176, 144};
  clip_start.variant = 1;
  clip_start.kind = kPictureClipStart;
  Picture clip_frame{176, 144};
  clip_frame.kind = kPictureClipFrame;
  Picture last{640, 480};
  last.variant = 2;
  Store(0, Picture{352, 288});
  Store(1, clip_start);
  Store(2, clip_frame);
  Store(3, clip_frame);
  Store(4, last);
  picture_table.current_picture = 3;

  // Item 1 is the clip's first picture; the current picture, set to a frame inside that clip, must
  // stay 3.
  void* item = DecodeItem(1);
  ASSERT_NE(item, nullptr);
  EXPECT_GE(PictureSnr(SceneOf(clip_start), static_cast<uint8_t*>(item) + kBitmapHeaderSize, 176, 144), 28.0);
  EXPECT_EQ(picture_table.current_picture, 3);
  FreeBlock(item);

  for (int k : {0, 1, 2}) {
    SCOPED_TRACE(k);
    void* thumbnail = MakeThumbnail(k);
    ASSERT_NE(thumbnail, nullptr);
    EXPECT_EQ(picture_table.current_picture, 3);
    // Thumbnails are 80x60, so offset 20 holds 80 * 60 * 3 = 14400 and the block holds at least 40
    // bytes more.
    EXPECT_EQ(BitmapWidth(thumbnail), 80);
    EXPECT_EQ(BitmapHeight(thumbnail), 60);
    EXPECT_EQ(HeaderField(thumbnail, 20), 14400);
    // Same format word as the decoded picture.
    EXPECT_EQ(HeaderField(thumbnail, 12), 0x00180001);  // the decoded picture's planes and bit count
    EXPECT_GE(BlockSize(thumbnail), 14440u);

    // The decoded picture through the bilinear scaler, nothing enlarged.
    camera_state.enlarge_photos = 1;
    void* decoded = DecodeItem(k);
    ASSERT_NE(decoded, nullptr);
    std::vector<uint8_t> expected(14400);
    ScalePixels(static_cast<uint8_t*>(decoded) + kBitmapHeaderSize, BitmapWidth(decoded), BitmapHeight(decoded),
                expected.data(), 80, 60);
    EXPECT_EQ(Pixels(thumbnail), expected);
    camera_state.enlarge_photos = 0;
    FreeBlock(decoded);
    FreeBlock(thumbnail);
  }

  // Index 3 is past the three items, and -1 is before them; neither moves the current picture.
  EXPECT_EQ(DecodeItem(3), nullptr);  // only three items
  EXPECT_EQ(MakeThumbnail(-1), nullptr);
  EXPECT_EQ(picture_table.current_picture, 3);
}

// With enlarging off, sizes pass through unchanged and UpscalePicture hands back the same block;
// with it on, 352x288 goes to 640x480 and the other cases double.
TEST_F(DecodingTest, UpscalingEnlargesOnlyWhenTheCameraAsks) {
  struct Case {
    int width, height, enlarged_width, enlarged_height;
  };
  const Case cases[] = {{352, 288, 640, 480}, {176, 144, 352, 288}, {640, 480, 1280, 960}, {88, 72, 176, 144}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
    camera_state.enlarge_photos = 0;
    EXPECT_EQ(UpscaledWidth(c.width), c.width);
    EXPECT_EQ(UpscaledHeight(c.height), c.height);
    void* bitmap = FlatBitmap(c.width, c.height, 90);
    EXPECT_EQ(UpscalePicture(bitmap), bitmap);

    camera_state.enlarge_photos = 1;
    EXPECT_EQ(UpscaledWidth(c.width), c.enlarged_width);
    EXPECT_EQ(UpscaledHeight(c.height), c.enlarged_height);
    void* enlarged = UpscalePicture(bitmap);
    ASSERT_NE(enlarged, nullptr);
    EXPECT_EQ(BitmapWidth(enlarged), c.enlarged_width);
    EXPECT_EQ(BitmapHeight(enlarged), c.enlarged_height);
    EXPECT_EQ(HeaderField(enlarged, 20), c.enlarged_width * c.enlarged_height * 3);
    EXPECT_EQ(HeaderField(enlarged, 12), 0x00180001);
    // A flat input of level 90 must stay exactly 90 in every byte of the enlarged block.
    EXPECT_EQ(Pixels(enlarged), std::vector<uint8_t>(static_cast<std::size_t>(c.enlarged_width) *
                                                         c.enlarged_height * 3, 90));
    FreeBlock(enlarged);
  }
  // A null picture passes through as null.
  EXPECT_EQ(UpscalePicture(nullptr), nullptr);
}

// The decoded 352x288 photo is enlarged once through the library's resampler, then again with it
// removed so the own bilinear filter runs, and both are compared against a 640x480 scene of the
// same variant.
TEST_F(DecodingTest, UpscalingADecodedPhotoKeepsThePicture) {
  camera_state.enlarge_photos = 1;
  const Picture p{352, 288};
  Store(0, p);
  for (bool with_library : {true, false}) {
    SCOPED_TRACE(with_library ? "library's filter" : "own bilinear filter");
    if (!with_library) imaging_library.IP_ImageResample = nullptr;
    void* enlarged = UpscalePicture(DecodeCurrentPicture());
    ASSERT_NE(enlarged, nullptr);
    ASSERT_EQ(BitmapWidth(enlarged), 640);
    ASSERT_EQ(BitmapHeight(enlarged), 480);
    const double psnr =
        PictureSnr(MakeScene(640, 480, p.variant), static_cast<uint8_t*>(enlarged) + kBitmapHeaderSize, 640, 480);
    std::printf("[ PSNR     ] 352x288 enlarged to 640x480 (%s) %.2f dB\n", with_library ? "library" : "bilinear",
                psnr);
    EXPECT_GE(psnr, 33.0);
    FreeBlock(enlarged);
  }
}

// A negative height at offset 8 and a claimed width of 1000 on a 2x2 block both make blocks that
// do not fit their header, so each comes back unchanged.
TEST_F(DecodingTest, ABlockThatIsNoBitmapOfOursIsNotEnlarged) {
  camera_state.enlarge_photos = 1;
  void* top_down = FlatBitmap(4, 4, 1);
  const int32_t negative = -4;
  std::memcpy(static_cast<uint8_t*>(top_down) + 8, &negative, sizeof negative);
  EXPECT_EQ(UpscalePicture(top_down), top_down);
  FreeBlock(top_down);

  void* short_block = FlatBitmap(2, 2, 1);
  const int32_t claimed = 1000;
  std::memcpy(static_cast<uint8_t*>(short_block) + 4, &claimed, sizeof claimed);
  EXPECT_EQ(UpscalePicture(short_block), short_block);
  FreeBlock(short_block);
}

// 320x240 is reported whenever no record is current: with an empty table, and below for index 2,
// equal to the count, and for -1.
TEST_F(DecodingTest, ReportedSize) {
  EXPECT_EQ(ReportedWidth(), 320.0f);  // no picture
  EXPECT_EQ(ReportedHeight(), 240.0f);

  struct Case {
    const char* name;
    int width, height;
    bool enlarge, increase;
    float reported_width, reported_height;
  };
  // Half-height 352x144 is told as 352x288, doubled again to 704x576 at increased resolution;
  // enlarging gives 640x480 in every enlarged case except narrow 176x144, which gives 352x288.
  const Case cases[] = {
      {"plain", 640, 480, false, false, 640, 480},
      {"half-height", 352, 144, false, false, 352, 288},
      {"half-height enlarged", 352, 144, true, false, 640, 480},
      {"half-height at increased resolution", 352, 144, false, true, 704, 576},
      {"enlarged", 352, 288, true, false, 640, 480},
      {"narrow enlarged", 176, 144, true, false, 352, 288},
      {"increased and enlarged", 176, 144, true, true, 640, 480},
  };
  picture_table.picture_count = 2;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PictureRecord& r = picture_table.records[1];
    r.width = c.width;
    r.height = c.height;
    r.half_height = c.width > 2 * c.height;
    r.use_next = 1;  // the record's own size is told, whatever gets decoded
    camera_state.enlarge_photos = c.enlarge;
    image_adjustments.increase_resolution = c.increase;
    picture_table.current_picture = 1;
    EXPECT_EQ(ReportedWidth(), c.reported_width);
    EXPECT_EQ(ReportedHeight(), c.reported_height);
    for (int outside : {2, -1}) {
      picture_table.current_picture = outside;
      EXPECT_EQ(ReportedWidth(), 320.0f);
      EXPECT_EQ(ReportedHeight(), 240.0f);
    }
  }
}

// All three decodes read the same stored picture and differ only in the adjustments set before
// each one.
TEST_F(DecodingTest, AdjustmentsReachTheLibrary) {
  Store(0, Picture{352, 288});
  void* plain = DecodeCurrentPicture();
  image_adjustments.brightness = 150;
  void* brighter = DecodeCurrentPicture();
  image_adjustments.brightness = 100;
  image_adjustments.contrast = 0;  // flat grey
  void* flat = DecodeCurrentPicture();
  ASSERT_NE(plain, nullptr);
  ASSERT_NE(brighter, nullptr);
  ASSERT_NE(flat, nullptr);
  // Brightness 150 must raise the average level by more than 10 over the plain decode.
  EXPECT_GT(MeanLevel(brighter), MeanLevel(plain) + 10);
  const std::vector<uint8_t> grey = Pixels(flat);
  // Contrast 0 must give one level in every byte.
  EXPECT_EQ(std::vector<uint8_t>(grey.size(), grey[0]), grey);
  FreeBlock(plain);
  FreeBlock(brighter);
  FreeBlock(flat);

  // High quality mode develops differently, and still well.
  image_adjustments.contrast = 100;
  // Contrast goes back to 100 so that only the quality setting differs from the plain decode.
  image_adjustments.quality = 125;
  void* high = DecodeCurrentPicture();
  ASSERT_NE(high, nullptr);
  const double psnr = PictureSnr(SceneOf(Picture{352, 288}), static_cast<uint8_t*>(high) + kBitmapHeaderSize, 352, 288);
  std::printf("[ PSNR     ] 352x288 high quality %.2f dB\n", psnr);
  EXPECT_GE(psnr, 36.0);
  FreeBlock(high);
}

}  // namespace
