// The backend's options as every scanning program shows them: SANE's
// well-known ones where they exist (mode, source, resolution, preview), so
// that programs which know only those still reach every picture, then which
// picture, enlargement and the three adjustments of the decoding. The
// descriptors are data; a control is a plain rule over the values one open
// camera keeps.
#pragma once

#include <sane/sane.h>

enum ScanOption : int {
  kOptionCount = 0,  // SANE's option 0: how many options there are
  kOptionModeGroup,
  kOptionMode,
  kOptionSource,
  kOptionResolution,
  kOptionPreview,
  kOptionPictureGroup,
  kOptionPicture,
  kOptionBatchAll,  // the feeder under its older name: yes is the feeder, no the flatbed
  kOptionEnlarge,
  kOptionAdjustmentGroup,
  kOptionBrightness,
  kOptionContrast,
  kOptionQuality,
  kOptionTotal
};

enum class ScanQuality { Normal, High };

// Flatbed: the one item `picture` chooses. Feeder: every item in turn, like
// the pages of a document feeder.
enum class ScanSource { Flatbed, Feeder };

// The names frontends look for.
constexpr char kSourceFlatbed[] = "Flatbed";
constexpr char kSourceFeeder[] = "Automatic Document Feeder";

// The camera takes each picture at its own size; the resolution only tells
// programs that lay pictures out on a page how large to show them.
constexpr SANE_Int kPictureResolution = 72;

// Percent values the decoding takes for each quality.
constexpr int kNormalQualityPercent = 100;
constexpr int kHighQualityPercent = 125;

struct ScanOptionValues {
  int picture = 1;  // the item to deliver, counted from 1
  ScanSource source = ScanSource::Flatbed;
  bool preview = false;
  bool enlarge = false;
  int brightness = 100;
  int contrast = 100;
  ScanQuality quality = ScanQuality::Normal;
};

// One open camera's descriptors: the table's, with the picture range sized
// to the pictures that camera delivered.
struct ScanOptionTable {
  SANE_Option_Descriptor descriptors[kOptionTotal];
  SANE_Range picture_range;
};

// `item_count` photos and clips; with none the range is still 1..1, so a
// frontend has a valid value to show, and starting says there is nothing.
void BuildScanOptions(ScanOptionTable& table, int item_count);

// SANE's control_option over one camera's values. Out-of-range numbers,
// booleans other than SANE_TRUE/SANE_FALSE, unknown strings and read-only
// options are refused with SANE_STATUS_INVAL and change nothing; nothing is
// automatic. `info`, when given, gets SANE_INFO_RELOAD_PARAMS for the options
// that change the frame, and SANE_INFO_RELOAD_OPTIONS when another option's
// value changed with it (source and batch-all).
SANE_Status ControlScanOption(const ScanOptionTable& table, ScanOptionValues& values, int option,
                              SANE_Action action, void* value, SANE_Int* info);

int QualityPercent(ScanQuality quality);

// True for the options that choose which pictures a batch delivers.
bool ChoosesPictures(int option);
