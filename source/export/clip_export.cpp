/*
 * Writes one clip as an AVI file. ClipFrameCount measures the run of clip-frame records after a
 * start record, and ClipFrameFile maps each frame to the record holding its raw file.
 * DecodeClipFrame reads and develops one frame, and SaveClip feeds the decoded frames to an
 * AviWriter in a temporary file. The finished file is renamed over the target only when it is
 * complete and at least one frame decoded.
 */
#include "export/clip_export.h"

#include <cerrno>
#include <cstdint>
#include <vector>

#include "camera/decoding.h"
#include "camera/imaging_library.h"
#include "camera/picture_store.h"
#include "camera/picture_table.h"
#include "camera/pixel_scaling.h"
#include "platform/plain_files.h"
#include "export/avi_writer.h"
#include "export/file_replace.h"

int ClipFrameCount(int start) {
  int count = 1;
  // Stops at the table's end, at kMaxPictures, or at the first record that is not a clip frame: a
  // start of 5 whose records 6 and 7 are clip frames and 8 is not gives 3.
  while (start + count < picture_table.picture_count && start + count < kMaxPictures &&
         picture_table.records[start + count].kind == kPictureClipFrame) {
    ++count;
  }
  return count;
}

int ClipFrameFile(int start, int frame) {
  int record = start + frame;
  if (record < 0 || record >= picture_table.picture_count || record >= kMaxPictures) return -1;
  // Stepping on to the next record can pass the table's end, so the bounds are checked again.
  if (picture_table.records[record].use_next != 0) ++record;
  return record < picture_table.picture_count && record < kMaxPictures ? record : -1;
}

namespace {

// Decodes one frame into `pixels` (width x height x 3); false when its raw file
// is missing, too short for the frame, or the library cannot develop it. The
// frame's file is read into `bar_file`, one buffer for every frame of the
// clip rather than a fresh block each.
bool DecodeClipFrame(int start, int frame, uint8_t* pixels, std::vector<uint8_t>& bar_file) {
  const int file = ClipFrameFile(start, frame);
  char path[kStorePathSize];
  if (file < 0 || !PicturePath(file, path, sizeof path)) return false;
  if (imaging_library.IP_pRGB24 == nullptr) return false;
  PictureRecord& clip = picture_table.records[start];
  // The same buffer is refilled for every frame, so it is allocated only when a file is larger
  // than any before it.
  if (!ReadWholeFileInto(path, bar_file)) return false;
  uint8_t* raw = PrepareRawFrame(clip, bar_file.data(), bar_file.size());
  if (raw == nullptr) return false;
  const LibraryAdjustments adjustments(clip);
  return imaging_library.IP_pRGB24(&clip, raw, pixels) == 1;
}

}  // namespace

bool SaveClip(int start, int frames, const std::string& path, int* error) {
  if (error != nullptr) *error = 0;
  const PictureRecord& clip = picture_table.records[start];
  if (!IsAviFrameSize(clip.width, clip.height)) return false;
  const std::string temporary = ReserveTemporaryFile(path, error);
  if (temporary.empty()) return false;
  int decoded = 0;
  bool ok;
  {
    // The writer lives in this block, so its file is closed before the temporary file is renamed
    // or removed.
    AviWriter avi;
    // With errno cleared, a failure the system gave no reason for leaves 0 in `error`.
    errno = 0;
    ok = avi.Open(temporary, kClipFramesPerSecond, clip.width, clip.height);
    if (ok) {
      std::vector<uint8_t> pixels(static_cast<std::size_t>(clip.width) * static_cast<std::size_t>(clip.height) * 3);
      std::vector<uint8_t> bar_file;
      for (int j = 0; j < frames; ++j) {
        // A skipped index is filled by the writer with the previous frame, or with black, when a
        // later frame arrives or at PadTo.
        if (!DecodeClipFrame(start, j, pixels.data(), bar_file)) continue;
        if (avi.WriteFrame(static_cast<uint32_t>(j), pixels.data(), pixels.size())) ++decoded;
      }
      avi.PadTo(static_cast<uint32_t>(frames));
      ok = avi.Finish();
    }
    if (!ok) KeepError(error);
  }
  // With no frame decoded, the file would hold only black frames, so it is removed.
  if (!ok || decoded == 0) {
    DiscardTemporaryFile(temporary);
    return false;
  }
  return CommitTemporaryFile(temporary, path, error);
}
