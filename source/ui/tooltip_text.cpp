/*
 * Builds main-window tooltips. Buttons get a string from the resource table, shifted by the
 * window's language offset. Cells describe the picture they show, which is looked up in the
 * picture table.
 */
#include "ui/tooltip_text.h"

#include <cstdio>

#include "camera/decoding.h"
#include "camera/picture_table.h"
#include "resources/language_state.h"
#include "resources/strings.h"

namespace {

constexpr int kFirstCell = 110;
constexpr int kLastCell = 118;
constexpr int kDownloadButton = 120;
constexpr int kLastButton = 127;
constexpr int kDownloadTip = 110;
constexpr int kPhotoWord = 111;
// Buttons 121..127 are named by strings 112..118.
constexpr int kButtonTipBase = 112 - 121;

std::string ButtonTip(int control_id) {
  // The download button 120 takes string 110. Any other button adds kButtonTipBase to its id, so
  // button 125 becomes string 116.
  const int text = control_id == kDownloadButton ? kDownloadTip : control_id + kButtonTipBase;
  return ResourceText(text + language_state.language_offset, kButtonTipChars);
}

std::string CellTip(int control_id, int page_start) {
  // The sum is taken in 64 bits so a large page_start plus the cell's offset of 0..8 cannot
  // overflow. A negative start, or an item past item_count, gives no tip.
  const int64_t k = static_cast<int64_t>(page_start) + (control_id - kFirstCell);
  if (page_start < 0 || k >= picture_table.item_count) return "";
  int ordinal = 0;
  // A negative record index means no tip. The ordinal is shown one-based, so ordinal 0 reads as
  // "-1".
  const int r = FindItem(static_cast<int>(k), &ordinal);
  if (r < 0) return "";
  const PictureRecord& record = picture_table.records[r];

  char tip[128];
  if (record.kind == kPictureClipStart) {
    std::snprintf(tip, sizeof tip, "AVI-%d\n%dx%d 24bits", ordinal + 1, record.width, record.height);
    return tip;
  }
  const std::string photo = ResourceText(kPhotoWord + language_state.language_offset, kPhotoWordChars);
  // A half-height record is shown at twice its stored height before upscaling, and is marked
  // Compressed.
  if (record.half_height) {
    std::snprintf(tip, sizeof tip, "%s-%d\n%dx%d 24bits, Compressed", photo.c_str(), ordinal + 1,
                  UpscaledWidth(record.width), UpscaledHeight(2 * record.height));
  } else {
    std::snprintf(tip, sizeof tip, "%s-%d\n%dx%d 24bits", photo.c_str(), ordinal + 1, UpscaledWidth(record.width),
                  UpscaledHeight(record.height));
  }
  return tip;
}

}  // namespace

std::string ToolTipText(int control_id, int page_start) {
  if (control_id >= kDownloadButton && control_id <= kLastButton) return ButtonTip(control_id);
  if (control_id >= kFirstCell && control_id <= kLastCell) return CellTip(control_id, page_start);
  return "";
}
