// Turning stored pictures into bitmaps. Nothing decoded is kept: every call
// reads the .bar file again and the caller owns the packed bitmap
// (camera/packed_bitmap.h) it gets back.
#pragma once

#include <cstddef>
#include <cstdint>

#include "camera/packed_bitmap.h"
#include "abi/picture_record.h"

// The user's adjustments, in percent, and the size switches. They live as long
// as the library is loaded.
struct ImageAdjustments {
  int brightness = 100;
  int contrast = 100;
  int quality = 100;  // 125 in high quality mode
  bool increase_resolution = false;
};

extern ImageAdjustments image_adjustments;
void ResetImageAdjustments();

// The current picture of the picture table; null when there is none, its file
// cannot be read or is shorter than the picture needs, or the imaging library
// is missing.
void* DecodeCurrentPicture();

// Bytes a .bar file must hold for a picture of the record's size: the
// header, the mosaic and the camera's trailer; 0 for a size that is not
// positive.
std::size_t BarFileBytes(int width, int height);

// Decodes the contents of `record`'s .bar file, `length` bytes at `data`, as
// DecodeCurrentPicture does once it has read them: the header's fields go
// into the record (which keeps them), narrow rows are put back in order in
// `data`, and the library develops the rest. Null for data shorter than the
// record needs, without the library, or when the library's bitmap is not one
// of the record's size.
void* DecodeBarData(PictureRecord& record, uint8_t* data, std::size_t length);

// What every decoding of a raw frame does before the library sees it: checks
// that the `length` bytes at `data` (a .bar file) hold the whole frame the
// record promises, puts narrow rows back in order and fills in the record's
// fields the library reads. The mosaic, or null when the data falls short.
uint8_t* PrepareRawFrame(PictureRecord& record, uint8_t* data, std::size_t length);

// The user's adjustments, handed to the library through `record` for as long
// as this lives.
class LibraryAdjustments {
 public:
  explicit LibraryAdjustments(PictureRecord& record);
  ~LibraryAdjustments();
  LibraryAdjustments(const LibraryAdjustments&) = delete;
  LibraryAdjustments& operator=(const LibraryAdjustments&) = delete;

 private:
  PictureRecord& record_;
  double adjust_[3];
};

// The k-th item (photo or clip start); `current_picture` is left as it was.
void* DecodeItem(int k);

// An 80 x 60 bitmap of the k-th item, or null.
constexpr int kThumbnailWidth = 80;
constexpr int kThumbnailHeight = 60;
void* MakeThumbnail(int k);
// The same of a decoded bitmap, which it takes ownership of; null for null.
void* ThumbnailOf(void* decoded);

// Scales 24-bit rows (3 x width bytes each) into a buffer of the target size.
using PixelScaler = void (*)(const uint8_t* src, int src_width, int src_height, uint8_t* dst, int dst_width,
                             int dst_height);
// The imaging library's resampler, or our own bilinear scaler without it.
void ResampleWithLibrary(const uint8_t* src, int src_width, int src_height, uint8_t* dst, int dst_width,
                    int dst_height);

// A new packed bitmap with `source`'s header at the given size, its pixels
// scaled from `source`'s (a sound bitmap of ours) by `scale`; null without memory.
void* NewScaledBitmap(void* source, int width, int height, PixelScaler scale);

// Enlarges a decoded photo when the camera's settings ask for it. Takes
// ownership of `bitmap` and returns the block to use from then on.
void* UpscalePicture(void* bitmap);

int UpscaledWidth(int width);
int UpscaledHeight(int height);

// The size of the current picture as the host is told it: 320 x 240 when
// there is none.
float ReportedWidth();
float ReportedHeight();

