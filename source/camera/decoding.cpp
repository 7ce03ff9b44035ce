#include "camera/decoding.h"

#include <cstddef>
#include <cstring>
#include <mutex>
#include <vector>

#include "camera/camera_commands.h"
#include "camera/imaging_library.h"
#include "camera/picture_store.h"
#include "camera/picture_table.h"
#include "camera/pixel_scaling.h"
#include "platform/plain_files.h"
#include "platform/little_endian.h"
#include "platform/memory.h"

ImageAdjustments image_adjustments;

void ResetImageAdjustments() { image_adjustments = {}; }

namespace {

constexpr std::size_t kWidthOffset = 4;
constexpr std::size_t kHeightOffset = 8;
constexpr std::size_t kImageSizeOffset = 20;
// The trailer the camera sends after the mosaic: gains, frame number, check.
constexpr std::size_t kRawTrailerSize = 4;

std::size_t PixelBytes(int width, int height) {
  return static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3;
}

// A block we can read as a packed bitmap of the given size: the header says
// so and the block really holds every row.
bool IsBitmapOfSize(void* bitmap, int width, int height) {
  return IsSoundBitmap(bitmap) && BitmapWidth(bitmap) == width && BitmapHeight(bitmap) == height;
}

}  // namespace

void ResampleWithLibrary(const uint8_t* src, int src_width, int src_height, uint8_t* dst, int dst_width,
                    int dst_height) {
  const bool resampled = imaging_library.IP_ImageResample != nullptr &&
                         imaging_library.IP_ImageResample(src, src_width, src_height, dst, dst_width, dst_height) == 1;
  // Without the library's filter our own bilinear one still gives the picture,
  // not an empty frame of the promised size.
  if (!resampled) ScalePixels(src, src_width, src_height, dst, dst_width, dst_height);
}

void* NewScaledBitmap(void* source, int width, int height, PixelScaler scale) {
  const std::size_t pixels = PixelBytes(width, height);
  void* block = AllocBlock(kBitmapHeaderSize + pixels);
  const BlockLock from(source);
  const BlockLock to(block);
  if (!from || !to) {
    FreeBlock(block);
    return nullptr;
  }
  uint8_t* header = to.bytes();
  std::memcpy(header, from.bytes(), kBitmapHeaderSize);
  StoreLe32(header + kWidthOffset, static_cast<uint32_t>(width));
  StoreLe32(header + kHeightOffset, static_cast<uint32_t>(height));
  StoreLe32(header + kImageSizeOffset, static_cast<uint32_t>(pixels));
  scale(from.bytes() + kBitmapHeaderSize, BitmapWidth(source), BitmapHeight(source), to.bytes() + kBitmapHeaderSize,
        width, height);
  return block;
}

std::size_t BarFileBytes(int width, int height) {
  if (width <= 0 || height <= 0) return 0;
  return kBarDataOffset + static_cast<std::size_t>(width) * static_cast<std::size_t>(height) + kRawTrailerSize;
}

uint8_t* PrepareRawFrame(PictureRecord& record, uint8_t* data, std::size_t length) {
  // The library reads w x h + 4 bytes on the strength of the record alone, so
  // a file cut short (a full disk during the download, a foreign "bar_path")
  // never reaches it, and neither does a record without a size.
  const std::size_t needed = BarFileBytes(record.width, record.height);
  if (data == nullptr || needed == 0 || length < needed) return nullptr;
  uint8_t* raw = data + kBarDataOffset;
  if (record.narrow) ExchangeRowPairs(raw, record.width, record.height);
  record.record_size = kPictureRecordSize;
  record.model = camera_state.camera_model;
  return raw;
}

LibraryAdjustments::LibraryAdjustments(PictureRecord& record)
    : record_(record),
      adjust_{image_adjustments.brightness * 0.01, image_adjustments.contrast * 0.01,
              image_adjustments.quality * 0.01} {
  record_.adjust = adjust_;
}

LibraryAdjustments::~LibraryAdjustments() { record_.adjust = nullptr; }

void* DecodeBarData(PictureRecord& record, uint8_t* data, std::size_t length) {
  uint8_t* raw = PrepareRawFrame(record, data, length);
  if (raw == nullptr) return nullptr;
  record.param11_flag = data[kBarParam11FlagOffset];
  record.param20 = data[kBarParam20Offset];
  if (data[kBarModeOffset] != kBarModeUnchanged) record.mode = data[kBarModeOffset];
  if (imaging_library.IP_hDIB == nullptr) return nullptr;

  void* bitmap = nullptr;
  {
    const LibraryAdjustments adjustments(record);
    bitmap = imaging_library.IP_hDIB(&record, raw);
  }
  if (bitmap == nullptr) return nullptr;

  // Everyone after us trusts the header for the size of the rows; a library
  // that answers with another size than the picture's is not believed.
  const int64_t rows = static_cast<int64_t>(record.height) * (record.half_height ? 2 : 1);
  if (rows > kLargestBitmapSide || !IsBitmapOfSize(bitmap, record.width, static_cast<int>(rows))) {
    FreeBlock(bitmap);
    return nullptr;
  }
  UnlockBlock(bitmap);
  return bitmap;
}

void* DecodeCurrentPicture() {
  const PictureTable& table = picture_table;
  const int count = table.picture_count < kMaxPictures ? table.picture_count : kMaxPictures;
  int r = table.current_picture;
  if (count <= 0 || r < 0 || r >= count) return nullptr;
  // A picture the camera could not deliver itself is shown by the next one's
  // data; the last record has no next one.
  if (table.records[r].use_next) ++r;
  if (r >= count) return nullptr;

  char path[kStorePathSize + 16];
  if (!PicturePath(r, path, sizeof path)) return nullptr;
  // One buffer for the .bar files from picture to picture: a page of
  // thumbnails reads nine files of one size, and a fresh block for each cost
  // its pages each time (most of the read under Wine). The library is done
  // with the frame when it returns.
  static std::mutex bar_mutex;
  static std::vector<uint8_t> bar_file;
  const std::lock_guard<std::mutex> lock(bar_mutex);
  if (!ReadWholeFileInto(path, bar_file)) return nullptr;
  return DecodeBarData(picture_table.records[r], bar_file.data(), bar_file.size());
}

void* DecodeItem(int k) {
  const int32_t current = picture_table.current_picture;
  const int record = FindItem(k, nullptr);
  void* bitmap = nullptr;
  if (record >= 0) {
    picture_table.current_picture = record;
    bitmap = DecodeCurrentPicture();
    picture_table.current_picture = current;
  }
  return bitmap;
}

void* MakeThumbnail(int k) { return ThumbnailOf(DecodeItem(k)); }

void* ThumbnailOf(void* decoded) {
  if (decoded == nullptr) return nullptr;
  void* thumbnail = NewScaledBitmap(decoded, kThumbnailWidth, kThumbnailHeight, ScalePixels);
  FreeBlock(decoded);
  return thumbnail;
}

int UpscaledWidth(int width) {
  if (camera_state.enlarge_photos == 0) return width;
  return width == 352 ? 640 : 2 * width;
}

int UpscaledHeight(int height) {
  if (camera_state.enlarge_photos == 0) return height;
  return height == 288 ? 480 : 2 * height;
}

void* UpscalePicture(void* bitmap) {
  if (camera_state.enlarge_photos == 0 || bitmap == nullptr) return bitmap;
  const int width = BitmapWidth(bitmap);
  const int height = BitmapHeight(bitmap);
  // A block that is no bitmap of ours (a top-down or empty one, or one whose
  // rows are not all there) is handed back as it came rather than read.
  if (width > kLargestBitmapSide / 2 || height > kLargestBitmapSide / 2 || !IsSoundBitmap(bitmap)) {
    return bitmap;
  }
  const int new_width = UpscaledWidth(width);
  const int new_height = UpscaledHeight(height);
  void* enlarged = NewScaledBitmap(bitmap, new_width, new_height, ResampleWithLibrary);
  // Without memory for the larger picture the caller still gets the picture.
  if (enlarged == nullptr) return bitmap;
  FreeBlock(bitmap);
  return enlarged;
}

namespace {

// The current record when there is one.
const PictureRecord* CurrentRecord() {
  const PictureTable& table = picture_table;
  const int count = table.picture_count < kMaxPictures ? table.picture_count : kMaxPictures;
  if (count <= 0 || table.current_picture < 0 || table.current_picture >= count) return nullptr;
  return &table.records[table.current_picture];
}

}  // namespace

float ReportedWidth() {
  const PictureRecord* record = CurrentRecord();
  if (record == nullptr) return 320.0f;
  int width = record->width;
  if (image_adjustments.increase_resolution) width *= 2;
  return static_cast<float>(UpscaledWidth(width));
}

float ReportedHeight() {
  const PictureRecord* record = CurrentRecord();
  if (record == nullptr) return 240.0f;
  int height = record->height;
  if (image_adjustments.increase_resolution) height *= 2;
  if (record->half_height) height *= 2;
  return static_cast<float>(UpscaledHeight(height));
}
