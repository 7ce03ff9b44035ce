/*
 * Checks ToolTipText against a picture table filled by hand: six records make five items, because
 * the clip's two frames count as one. SetUp writes the shared picture_table and its counts
 * directly. TearDown resets the camera and resources process state, so the language offset and
 * enlarge flag set by a case do not carry over. Each case sets both in the shared state and asks
 * for the tip of one control on a page starting at a given item.
 */
#include "camera/camera_process_state.h"
#include "resources/resources_process_state.h"
#include "ui/rules/tooltip_text.h"

#include <gtest/gtest.h>

#include "camera/camera_commands.h"
#include "camera/picture_table.h"
#include "resources/language_state.h"

namespace {

struct Tip {
  int language_offset;
  int enlarge_photos;  // "QQ_ZOOM"
  int page_start;
  int control;
  const char* text;
};

class ToolTips : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetPictureTable();
    // photo, clip (two frames), photo, half-height photo, photo at 352 x 288
    Add(kPicturePhoto, 320, 240);
    Add(kPictureClipStart, 160, 120);
    Add(kPictureClipFrame, 160, 120);
    Add(kPicturePhoto, 320, 240);
    // The half-height record is the one whose tip ends in ", Compressed", and it is described as
    // 320x240, not 320x120.
    Add(kPicturePhoto, 320, 120).half_height = 1;
    Add(kPicturePhoto, 352, 288);
    // The counts are set by hand to match: 4 photos and 1 clip, so 5 items from 6 records.
    picture_table.photo_count = 4;
    picture_table.clip_count = 1;
    picture_table.item_count = 5;
  }
  void TearDown() override {
    ResetCameraProcessState();
    ResetResourcesProcessState();
  }
  PictureRecord& Add(int kind, int width, int height) {
    PictureRecord& r = picture_table.records[picture_table.picture_count++];
    r.kind = kind;
    r.width = width;
    r.height = height;
    r.narrow = width < 352;
    return r;
  }
};

TEST_F(ToolTips, NameTheButtonsAndDescribeThePictures) {
  const Tip tips[] = {
      // Ordinals count within their kind; a clip shows its own size.
      {0, 0, 0, 110, "Photo-1\n320x240 24bits"},
      {0, 0, 0, 111, "AVI-1\n160x120 24bits"},
      {0, 0, 0, 112, "Photo-2\n320x240 24bits"},
      {0, 0, 0, 113, "Photo-3\n320x240 24bits, Compressed"},
      {0, 0, 0, 114, "Photo-4\n352x288 24bits"},
      // Enlarged photos as they will be delivered; clips are never enlarged.
      {0, 1, 0, 110, "Photo-1\n640x480 24bits"},
      {0, 1, 0, 111, "AVI-1\n160x120 24bits"},
      {0, 1, 0, 113, "Photo-3\n640x480 24bits, Compressed"},
      {0, 1, 0, 114, "Photo-4\n640x480 24bits"},
      // Empty cells, the labels and other controls have no tip.
      {0, 0, 0, 115, ""},
      {0, 0, 9, 110, ""},
      {0, 0, 0, 128, ""},
      {0, 0, 0, 131, ""},
      {0, 0, 0, 119, ""},
      {0, 0, 0, 2, ""},
      // Buttons: 120 is string 110, 121..127 are 112..118.
      {0, 0, 0, 120, "Download photos"},
      {0, 0, 0, 121, "Previous page"},
      {0, 0, 0, 127, "Save photos"},
      // The other two languages.
      {2000, 0, 0, 110, "相片-1\n320x240 24bits"},
      {2000, 0, 0, 111, "AVI-1\n160x120 24bits"},
      {2000, 0, 0, 120, "下載相片"},
      {3000, 1, 0, 112, "照片-2\n640x480 24bits"},
      {3000, 0, 0, 113, "照片-3\n320x240 24bits, Compressed"},
      {3000, 0, 0, 126, "影像调整"},
  };
  for (const Tip& t : tips) {
    language_state.language_offset = t.language_offset;
    camera_state.enlarge_photos = t.enlarge_photos;
    // The cases show that the cell controls begin at 110 and map to item page_start + (control -
    // 110).
    EXPECT_EQ(ToolTipText(t.control, t.page_start), t.text)
        << "control " << t.control << ", language " << t.language_offset << ", QQ_ZOOM " << t.enlarge_photos;
  }
}

TEST_F(ToolTips, PagesShiftTheCells) {
  // From item 3, control 110 shows the compressed Photo-3, and 112 would be item 5, beyond the
  // five items. A start of -1 puts control 110 before the first item.
  EXPECT_EQ(ToolTipText(110, 3), "Photo-3\n320x240 24bits, Compressed");
  EXPECT_EQ(ToolTipText(112, 3), "");
  EXPECT_EQ(ToolTipText(110, -1), "") << "no item before the first";
}

}  // namespace
