/*
 * Builds each tip from the control's number. A button maps to a string id by its offset from the
 * previous-page button. A cell looks up the item at the page start plus the cell index in the
 * picture table and formats its kind, its ordinal and its size.
 */
#include "ui/rules/tooltip_text.h"

#include <cstdio>

#include "camera/decoding.h"
#include "camera/picture_table.h"
#include "resources/control_ids.h"
#include "resources/language_state.h"
#include "resources/strings.h"

namespace {

// The download button is named by its own text; buttons 121..127 by the
// texts from "Previous page" on, in their order.
StringId ButtonName(int control_id) {
  if (control_id == ControlNumber(MainControlId::kDownloadButton)) return StringId::kDownloadPhotos;
  // This relies on the string ids following kPreviousPage in button order, e.g. the button just
  // after the previous-page button takes the id just after kPreviousPage.
  return static_cast<StringId>(static_cast<int>(StringId::kPreviousPage) + control_id -
                               ControlNumber(MainControlId::kPreviousPageButton));
}

std::string ButtonTip(int control_id) {
  return ResourceText(ButtonName(control_id), language_state.language_offset, kButtonTipChars);
}

std::string CellTip(int control_id, int page_start) {
  // Widened to 64 bits so that the page start plus the index cannot overflow before the bound
  // check.
  const int64_t k = static_cast<int64_t>(page_start) + CellIndex(control_id);
  // A negative page start or an item past the table's end gives no tip.
  if (page_start < 0 || k >= picture_table.item_count) return "";
  int ordinal = 0;
  const int r = FindItem(static_cast<int>(k), &ordinal);
  // An item without a record gives no tip either.
  if (r < 0) return "";
  const PictureRecord& record = picture_table.records[r];

  char tip[128];
  if (record.kind == kPictureClipStart) {
    // ordinal counts within the item's kind and is shown from 1, so the third clip reads AVI-3.
    std::snprintf(tip, sizeof tip, "AVI-%d\n%dx%d 24bits", ordinal + 1, record.width, record.height);
    return tip;
  }
  const std::string photo = ResourceText(StringId::kPhoto, language_state.language_offset, kPhotoWordChars);
  // A half-height record is shown at twice its stored height, e.g. 240 stored rows go to
  // UpscaledHeight(480).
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
  // Buttons are checked before cells, and any other control gets no tip.
  if (IsPictureButtonId(control_id)) return ButtonTip(control_id);
  if (IsCellId(control_id)) return CellTip(control_id, page_start);
  return "";
}
