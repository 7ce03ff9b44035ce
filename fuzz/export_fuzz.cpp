// Saving what the store holds, whatever it holds: a photo as JPEG or BMP and a
// clip as AVI, from .bar files and picture records of the input's making
// (sizes, kinds, the substitution flag, narrow and half-height pictures),
// through decoding, enlargement and the writers into real files. Nothing
// may be read or written outside a buffer, and a save that says it wrote a
// file must have left one.
//
// Input: three bytes (records and what to save, the current picture or clip
// start, the adjustments), three per record, then the file bytes: record i's
// file is those bytes from the i-th one on.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "abi/kx3300_ip.h"
#include "camera/decoding.h"
#include "camera/imaging_library.h"
#include "camera/picture_store.h"
#include "camera/picture_table.h"
#include "export/clip_export.h"
#include "export/photo_export.h"
#include "platform/plain_files.h"
#include "support/sandbox.h"

namespace {

constexpr int kRecords = 6;
constexpr int kWidths[] = {88, 160, 176, 320, 352, 640};
constexpr int kHeights[] = {72, 120, 144, 240, 288, 480};

std::string out_dir;

// Mostly small sides, so whole files fit an input; now and then a camera's.
int Side(uint8_t byte, const int (&camera)[6]) { return byte >= 0xF0 ? camera[byte % 6] : 1 + byte % 40; }

void Record(PictureRecord& r, const uint8_t* f) {
  r.width = Side(f[0], kWidths);
  r.height = Side(f[1], kHeights);
  const uint8_t bits = f[2];
  r.kind = (bits & 3) == 0 ? kPicturePhoto : (bits & 3) == 1 ? kPictureClipStart : kPictureClipFrame;
  r.use_next = (bits >> 2) & 1;
  r.narrow = r.width < 352;
  r.half_height = r.width > 2 * r.height;
  r.mode = bits >> 4;
  r.selected = 1;
}

bool Exists(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && st.st_size > 0;
}

void RemoveAll() {
  char path[kStorePathSize + 16];
  for (int record = 0; record < kRecords; ++record) {
    if (StorePicturePath(record, path, sizeof path)) unlink(path);
  }
  DeletePictureStore();
  unlink((out_dir + "/photo").c_str());
  unlink((out_dir + "/clip.avi").c_str());
  rmdir(out_dir.c_str());
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  static Sandbox sandbox;  // no settings, and neither boxes nor waits kept
  sandbox.ForCampaign();
  imaging_library.IP_hDIB = IP_hDIB;
  imaging_library.IP_pRGB24 = IP_pRGB24;
  imaging_library.IP_ImageResample = IP_ImageResample;
  // The store and the saved files in TMPDIR: a campaign points it at memory.
  if (!CreatePictureStore()) std::abort();
  out_dir = std::string(picture_store.store_dir) + ".out";
  if (mkdir(out_dir.c_str(), 0700) != 0) std::abort();
  std::atexit(RemoveAll);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  constexpr std::size_t kFieldBytes = 3 + 3 * kRecords;
  if (size < kFieldBytes) return 0;
  const uint8_t what = data[0];
  const uint8_t* file = data + kFieldBytes;
  const std::size_t file_size = size - kFieldBytes;

  ResetPictureTable();
  picture_table.picture_count = 1 + what % kRecords;
  for (int i = 0; i < picture_table.picture_count; ++i) Record(picture_table.records[i], data + 3 + 3 * i);
  picture_table.current_picture = data[1] % kRecords;
  ResetImageAdjustments();
  image_adjustments.brightness = data[2] & 0x7F;
  image_adjustments.quality = (data[2] & 0x80) ? 125 : 100;
  image_adjustments.increase_resolution = (what >> 6) & 1;

  char path[kStorePathSize + 16];
  for (int i = 0; i < picture_table.picture_count; ++i) {
    const std::size_t skip = std::min<std::size_t>(i, file_size);
    if (StorePicturePath(i, path, sizeof path)) WriteWholeFile(path, file + skip, file_size - skip);
  }

  if (what & 0x80) {
    const std::string clip = out_dir + "/clip.avi";
    const int start = picture_table.current_picture;
    if (SaveClip(start, ClipFrameCount(start), clip) && !Exists(clip)) std::abort();
  } else {
    const std::string photo = out_dir + "/photo";
    const SaveType type = (what & 0x20) ? SaveType::kBmp : SaveType::kJpeg;
    if (SaveCurrentPhoto(photo, type) && !Exists(photo)) std::abort();
  }
  return 0;
}
