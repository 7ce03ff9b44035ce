/*
 * Builds the world the export tests run in. It clears all process-wide state, makes sure a Qt
 * application exists, creates a store folder and an output folder, points the picture store at the
 * store folder and loads the built imaging library. Store turns a natural scene per record into
 * the camera's raw format, writes each record as a .bar file and fills the picture table to match.
 * DevelopPhoto and DevelopFrame run the loaded library on the kept raw bytes, so tests can compare
 * exported files with the library's own results. Store relies on SetUp having made the folders.
 */
#include "export_fixture.h"

#include <sys/stat.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "camera/camera_commands.h"
#include "camera/decoding.h"
#include "camera/imaging_library.h"
#include "camera/picture_store.h"
#include "camera/picture_table.h"
#include "camera/camera_process_state.h"
#include "export/export_process_state.h"
#include "platform/plain_files.h"
#include "export/save_target.h"
#include "support/imaging_scene.h"
#include "platform/platform_process_state.h"
#include "platform/progress.h"
#include "platform/qt/qt_host.h"
#include "platform/save_dialog.h"
#include "raw_format.h"
#include "resources/language_state.h"
#include "resources/resources_process_state.h"
#include "ui/qt/ui_process_state.h"
#include "ui/rules/progress_layout.h"

namespace {
// Used at both ends of every test, so no UI, export, camera, resources or platform state leaks
// between tests.
void ResetEverything() {
  ResetUiProcessState();
  ResetExportProcessState();
  ResetCameraProcessState();
  ResetResourcesProcessState();
  ResetPlatformProcessState();
}
}  // namespace

void ExportFixture::SetUp() {
  ResetEverything();
  // The command runs inside a window's application; its progress dialog needs one.
  ASSERT_TRUE(EnsureQtApplication());
  store_dir_ = dir_.File("store");
  out_dir_ = dir_.File("out");
  // mkdir returns 0 only when it creates the folder, so a leftover folder fails the test.
  ASSERT_EQ(mkdir(store_dir_.c_str(), 0700), 0);
  ASSERT_EQ(mkdir(out_dir_.c_str(), 0700), 0);
  // The picture folder and the store folder are the same place; snprintf cuts the path to fit the
  // buffer.
  std::snprintf(picture_store.picture_dir, sizeof picture_store.picture_dir, "%s", store_dir_.c_str());
  std::snprintf(picture_store.store_dir, sizeof picture_store.store_dir, "%s", store_dir_.c_str());
  // Unset so that the save dialog's answer comes only from AnswerSaveAs.
  env_.Unset("SNAPSRC_SAVE_AS");
  LoadImagingLibraryFrom(SNAPSRC_BIN_DIR);
  // Both library entry points must resolve, because DevelopPhoto and DevelopFrame call them
  // directly.
  ASSERT_NE(imaging_library.IP_pRGB24, nullptr);
  ASSERT_NE(imaging_library.IP_hDIB, nullptr);
}

void ExportFixture::TearDown() {
  // The progress dialog is closed before the library is unloaded and the state is cleared.
  CloseProgressDialog();
  UnloadImagingLibrary();
  ResetEverything();
}

void ExportFixture::Store(const std::vector<StoredPicture>& pictures) {
  // Clearing the table first means a second Store call leaves no records from the first.
  ResetPictureTable();
  raw_frames_.clear();
  int frame_number = 0;
  for (std::size_t i = 0; i < pictures.size(); ++i) {
    const StoredPicture& p = pictures[i];
    RawFrameParams params;
    params.width = p.width;
    params.height = p.height;
    params.param20 = 8;
    // Photos get 0, and clip records are numbered 1, 2, ... across every clip in order. For a
    // photo, a clip start and a frame, that gives 0, 1, 2.
    params.frame_number = p.kind == kPicturePhoto ? 0 : ++frame_number;
    // The scene height comes from RawPictureHeight, not from p.height. Adding the index makes each
    // record's scene different.
    std::vector<uint8_t> scene = MakeScene(p.width, RawPictureHeight(params), p.variant + static_cast<int>(i));
    std::vector<uint8_t> raw = EncodeRawFrame(scene.data(), params);
    ASSERT_FALSE(raw.empty());

    // Each .bar file is the header, then the raw frame, then the end marker.
    std::vector<uint8_t> file(kBarHeaderSize);
    WriteBarHeader(file.data(), BarHeader{0, 8, 0, p.width, p.height});
    file.insert(file.end(), raw.begin(), raw.end());
    file.insert(file.end(), std::begin(kFrameEndMarker), std::end(kFrameEndMarker));
    char path[kStorePathSize];
    ASSERT_TRUE(PicturePath(static_cast<int>(i), path, sizeof path));
    ASSERT_TRUE(WriteWholeFile(path, file.data(), file.size()));

    // The exchange happens after the file is written, so the .bar file keeps the encoded order and
    // only raw_frames_ is reordered.
    if (p.width < 352) ExchangeMosaicRows(raw.data(), p.width, p.height);
    raw_frames_.push_back(std::move(raw));

    PictureRecord& record = picture_table.records[i];
    record.width = p.width;
    record.height = p.height;
    record.kind = p.kind;
    record.param20 = 8;
    // Same 352 threshold as above. half_height is set when the width is more than twice the
    // height: 320 x 120 gives 1, 320 x 240 gives 0.
    record.narrow = p.width < 352 ? 1 : 0;
    record.half_height = p.width > 2 * p.height ? 1 : 0;
    record.selected = p.selected ? 1 : 0;
    if (p.kind == kPicturePhoto) ++picture_table.photo_count;
    if (p.kind == kPictureClipStart) ++picture_table.clip_count;
  }
  picture_table.picture_count = static_cast<int32_t>(pictures.size());
  picture_table.camera_picture_count = picture_table.picture_count;
  // Items are photos plus clip starts; clip frames count only in picture_count.
  picture_table.item_count = picture_table.photo_count + picture_table.clip_count;
}

void ExportFixture::TruncateRawFile(int record, std::size_t bytes) {
  char path[kStorePathSize];
  ASSERT_TRUE(PicturePath(record, path, sizeof path));
  // resize_file throws on failure instead of failing an assertion.
  std::filesystem::resize_file(path, bytes);
}

void ExportFixture::RemoveRawFile(int record) {
  char path[kStorePathSize];
  ASSERT_TRUE(PicturePath(record, path, sizeof path));
  // std::remove returns 0 only on success.
  ASSERT_EQ(std::remove(path), 0);
}

void ExportFixture::AnswerSaveAs(const std::string& answer) {
  if (answer.empty()) {
    env_.Unset("SNAPSRC_SAVE_AS");
  } else {
    env_.Set("SNAPSRC_SAVE_AS", answer);
  }
}

std::vector<uint8_t> ExportFixture::DevelopPhoto(int record, int* width, int* height) const {
  // Works on a copy so the table is untouched. The library is given a record size and no
  // adjustment.
  PictureRecord copy = picture_table.records[record];
  copy.record_size = kPictureRecordSize;
  copy.adjust = nullptr;
  // The returned block is a bitmap header followed by rows, allocated so that std::free releases
  // it.
  auto* bitmap = static_cast<uint8_t*>(imaging_library.IP_hDIB(&copy, raw_frames_[record].data()));
  if (bitmap == nullptr) return {};
  *width = BitmapWidth(bitmap);
  *height = BitmapHeight(bitmap);
  // Copies exactly width * height * 3 bytes, starting right after the header.
  std::vector<uint8_t> rows(bitmap + kBitmapHeaderSize,
                            bitmap + kBitmapHeaderSize + static_cast<std::size_t>(*width) * *height * 3);
  std::free(bitmap);
  return rows;
}

std::vector<uint8_t> ExportFixture::DevelopFrame(int clip_start, int record) const {
  // The frame is developed with the clip start's record and size, using the frame record's raw
  // bytes.
  PictureRecord copy = picture_table.records[clip_start];
  copy.record_size = kPictureRecordSize;
  copy.adjust = nullptr;
  std::vector<uint8_t> pixels(static_cast<std::size_t>(copy.width) * copy.height * 3);
  // Any result other than 1 gives an empty vector.
  if (imaging_library.IP_pRGB24(&copy, raw_frames_[record].data(), pixels.data()) != 1) return {};
  return pixels;
}

std::vector<std::string> ExportFixture::OutFiles() const {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(out_dir_)) {
    names.push_back(entry.path().filename().string());
  }
  // Sorted so that the order does not depend on how the directory is iterated.
  std::sort(names.begin(), names.end());
  return names;
}

bool FileExists(const std::string& path) {
  std::error_code error;
  // The error_code overload returns false instead of throwing when the path cannot be checked.
  return std::filesystem::exists(path, error);
}

std::vector<uint8_t> ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  // A file that cannot be opened reads as an empty vector.
  return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

double Psnr(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
  // Different lengths or empty input give 0.
  if (a.size() != b.size() || a.empty()) return 0.0;
  double sum = 0.0;
  for (std::size_t i = 0; i < a.size(); ++i) {
    const double d = static_cast<double>(a[i]) - static_cast<double>(b[i]);
    sum += d * d;
  }
  // Identical buffers would divide by zero below, so they get 99.
  if (sum == 0.0) return 99.0;
  const double mse = sum / static_cast<double>(a.size());
  // For example, an MSE of 1 gives 10 * log10(65025), about 48.13 dB.
  return 10.0 * std::log10(255.0 * 255.0 / mse);
}
