#include "camera/download.h"

#include <cstddef>
#include <cstdint>

#include "camera/camera_channel.h"
#include "camera/camera_commands.h"
#include "abi/camera_wire.h"
#include "camera/picture_fetch.h"
#include "camera/picture_store.h"
#include "camera/picture_table.h"
#include "platform/directories.h"

namespace {

// The table as it stands when the store it describes is gone: nothing in it
// may be read.
void ForgetPictures() {
  picture_table.camera_picture_count = 0;
  picture_table.picture_count = 0;
  picture_table.item_count = 0;
  picture_table.photo_count = 0;
  picture_table.clip_count = 0;
  picture_table.current_picture = 0;
}

enum class PictureResult { Skipped, Stored, Stop, StoreFull };

// Steps 2 to 10 of one camera picture: its parameters into record `record`
// and its data into the record's file. A picture is read once more from its
// select when the driver failed a request of its select or parameters (a
// select that failed leaves the camera on the picture before, whose data would
// be stored under this one's number; a failed parameter read answers another
// parameter), or delivered less than its data. Failing twice, it is passed
// over like a size the store does not take.
PictureResult DownloadOne(int index, int record, int* subst_counter) {
  for (int attempt = 0;; ++attempt) {
    const uint32_t failed_before = camera_channel.failed_requests;
    auto clean = [&] { return camera_channel.failed_requests == failed_before; };
    auto again = [&] { return attempt == 0 && !CameraConnectionLost(); };
    SelectPicture(index);
    // Neither a record nor a file: the next accepted picture takes the number.
    const bool accepted = ReadPictureRecord(record);
    if (!clean()) {
      if (again()) continue;
      return PictureResult::Skipped;
    }
    if (!accepted) return PictureResult::Skipped;

    // Without a buffer the picture cannot be read; the ones after it would need
    // as much, so the download ends with what it has.
    const FetchResult fetched = FetchPictureData(record);
    if (fetched == FetchResult::NoBuffer) return PictureResult::Stop;
    // A file the store could not take whole (a full disk) is no picture, and
    // the ones after it would not fit either: nothing half-written stays
    // under a picture's name.
    if (fetched == FetchResult::NotWritten) {
      char path[kStorePathSize + 16];
      if (StorePicturePath(record, path, sizeof path)) RemoveFile(path);
      return PictureResult::StoreFull;
    }
    if (fetched == FetchResult::Incomplete) {
      if (again()) continue;
      return PictureResult::Skipped;
    }
    PictureRecord& r = picture_table.records[record];
    if (SubstitutionRuleOn()) {
      *subst_counter += SubstitutionSizeCode(r.width, r.height);
      r.use_next = TakesNextPictureData(r.kind, *subst_counter) ? 1 : 0;
    }
    return PictureResult::Stored;
  }
}

// How the loop over the camera's pictures came to its end.
enum class LoopEnd {
  kDone,        // every picture, or as far as the table went
  kCameraLost,  // the camera stopped answering before its last picture
  kStopped,     // told to stop between pictures
  kStoreLost,  // the store went away during a pump
  kStoreFull,  // the store could not take the next picture
};

// The camera's pictures into the store; the number stored and counted.
int DownloadAll(DownloadPump pump, const DownloadGoOn& go_on, LoopEnd* end) {
  const int reported = picture_table.camera_picture_count;
  int subst_counter = 0;
  int downloaded = 0;
  *end = LoopEnd::kDone;
  for (int index = 0; index < reported && index < kCameraIndexLimit; ++index) {
    // The table has no room for more; the rest of the camera stays unread.
    if (downloaded >= kMaxPictures) break;
    if (pump != nullptr) pump();
    if (go_on && !go_on()) {
      *end = LoopEnd::kStopped;
      break;
    }
    // The window may have been closed from the pump, taking the store with it.
    if (!PictureStoreReady()) {
      *end = LoopEnd::kStoreLost;
      break;
    }
    const PictureResult result = DownloadOne(index, downloaded, &subst_counter);
    // A camera unplugged between pictures answers every later parameter with
    // nothing, which looks like a size the store skips: without this the
    // download would end as if it were whole.
    if (CameraConnectionLost()) {
      *end = LoopEnd::kCameraLost;
      break;
    }
    if (result == PictureResult::Skipped) continue;
    if (result == PictureResult::Stop) break;
    if (result == PictureResult::StoreFull) {
      *end = LoopEnd::kStoreFull;
      break;
    }
    // The file is written, but a camera that can no longer deliver may have
    // sent anything: the picture is not counted.
    if (QueryCameraProperty(CAMPROP_ALIVE) == 0) {
      *end = LoopEnd::kCameraLost;
      break;
    }
    ++downloaded;
  }
  return downloaded;
}

// The table's counts for the `downloaded` records now in the store.
void CountDownloaded(int downloaded) {
  picture_table.camera_picture_count = downloaded;
  picture_table.picture_count = downloaded;
  // Counted from the records even when every picture came: the open counted
  // parameter 10 as the camera answers it, while a picture whose parameter 10
  // is not valid is stored as a photo. Counts that disagree with the table
  // would leave items the pages cannot reach.
  uint16_t photos = 0;
  uint16_t clips = 0;
  CountSelected(&photos, &clips);
  picture_table.photo_count = photos;
  picture_table.clip_count = clips;

  UseBarPath();
  picture_table.item_count = picture_table.photo_count + picture_table.clip_count;
  // The last record has no next file of this download to borrow from: a
  // file of that name is left from an earlier download, or was never written.
  PictureRecord& last = picture_table.records[picture_table.picture_count - 1];
  last.use_next = 0;
}

}  // namespace

bool DownloadPictures(DownloadPump pump, DownloadOutcome* outcome, const DownloadGoOn& go_on) {
  DownloadOutcome ignored;
  if (outcome == nullptr) outcome = &ignored;
  *outcome = DownloadOutcome{};
  // Writing nowhere would leave a table of pictures that cannot be read:
  // refuse before anything is read from the camera or the table is touched.
  if (!PictureStoreReady()) {
    FinishWithCamera();
    outcome->failure = DownloadFailure::NoStore;
    return false;
  }

  LoopEnd end = LoopEnd::kDone;
  const int downloaded = DownloadAll(pump, go_on, &end);
  if (end == LoopEnd::kStopped || end == LoopEnd::kStoreLost) {
    AbandonCamera();
    ForgetPictures();
    outcome->failure = end == LoopEnd::kStopped ? DownloadFailure::Stopped : DownloadFailure::NoStore;
    return false;
  }
  // Nothing counted, a camera that reported nothing among them: the counts
  // stay as they were.
  if (downloaded == 0) {
    AbandonCamera();
    outcome->failure = end == LoopEnd::kStoreFull ? DownloadFailure::NoStore : DownloadFailure::NoPictures;
    return false;
  }
  CountDownloaded(downloaded);
  FinishWithCamera();
  outcome->arrived = picture_table.item_count;
  outcome->camera_lost = end == LoopEnd::kCameraLost;
  outcome->store_full = end == LoopEnd::kStoreFull;
  return true;
}
