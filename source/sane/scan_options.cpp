/*
 * Describes the backend's SANE options and applies a frontend's reads and writes to them.
 * BuildScanOptions fills a ScanOptionTable with descriptors from small builders and sizes the
 * picture range from the camera's item count. ControlScanOption checks each request against those
 * descriptors; GetOption then copies a value out of ScanOptionValues, or SetOption checks and
 * stores one. Source and batch-all share the one source value, and a successful set reports
 * through info what the frontend must reload.
 */
#include "sane/scan_options.h"

#include <sane/saneopts.h>

#include <cstring>
#include <string_view>

namespace {

// Settable by software and readable; options that must stay read-only have SOFT_SELECT dropped
// after they are built.
constexpr SANE_Int kSelectable = SANE_CAP_SOFT_SELECT | SANE_CAP_SOFT_DETECT;

// 0 to 200 percent in any whole step; a quantisation of 0 means no step.
constexpr SANE_Range kPercentRange = {0, 200, 0};

constexpr SANE_String_Const kModeColor = SANE_VALUE_SCAN_MODE_COLOR;
constexpr SANE_String_Const kModeList[] = {kModeColor, nullptr};
// A source's position here is its ScanSource value: GetOption indexes this list by the value and
// SetOption casts the found index back, so the order must match the enum.
constexpr SANE_String_Const kSourceList[] = {kSourceFlatbed, kSourceFeeder, nullptr};
constexpr SANE_String_Const kQualityNormal = "normal";
constexpr SANE_String_Const kQualityHigh = "high";
constexpr SANE_String_Const kQualityList[] = {kQualityNormal, kQualityHigh, nullptr};

// A string option's size: its longest name and the terminator.
constexpr SANE_Int ListSize(const SANE_String_Const* list) {
  // For normal and high the longest name is 6, so the option's value buffer is 7 bytes.
  std::size_t longest = 0;
  for (; *list != nullptr; ++list) {
    const std::size_t n = std::string_view(*list).size();
    if (n > longest) longest = n;
  }
  return static_cast<SANE_Int>(longest + 1);
}

SANE_Option_Descriptor Group(SANE_String_Const title, SANE_String_Const desc) {
  SANE_Option_Descriptor d{};
  // A group takes an empty name, no size and no capabilities; ControlScanOption refuses any get or
  // set on it.
  d.name = "";
  d.title = title;
  d.desc = desc;
  d.type = SANE_TYPE_GROUP;
  d.unit = SANE_UNIT_NONE;
  d.size = 0;
  d.cap = 0;
  d.constraint_type = SANE_CONSTRAINT_NONE;
  return d;
}

SANE_Option_Descriptor Word(SANE_String_Const name, SANE_String_Const title, SANE_String_Const desc,
                            SANE_Value_Type type, SANE_Unit unit, const SANE_Range* range) {
  SANE_Option_Descriptor d{};
  d.name = name;
  d.title = title;
  d.desc = desc;
  d.type = type;
  d.unit = unit;
  // Booleans and integers are one word each; Choice replaces this size for strings.
  d.size = sizeof(SANE_Word);
  d.cap = kSelectable;
  // A null range leaves the value unconstrained, as for the option count, the resolution and the
  // booleans.
  d.constraint_type = range != nullptr ? SANE_CONSTRAINT_RANGE : SANE_CONSTRAINT_NONE;
  d.constraint.range = range;
  return d;
}

SANE_Option_Descriptor Choice(SANE_String_Const name, SANE_String_Const title, SANE_String_Const desc,
                              const SANE_String_Const* list) {
  SANE_Option_Descriptor d = Word(name, title, desc, SANE_TYPE_STRING, SANE_UNIT_NONE, nullptr);
  // The value buffer must hold the longest listed name plus its terminator, which both PutString
  // and ChoiceIndex rely on.
  d.size = ListSize(list);
  d.constraint_type = SANE_CONSTRAINT_STRING_LIST;
  d.constraint.string_list = list;
  return d;
}

bool InRange(const SANE_Range& range, SANE_Word value) { return value >= range.min && value <= range.max; }

SANE_Status SetBool(void* value, bool* target) {
  const SANE_Bool b = *static_cast<const SANE_Bool*>(value);
  // Only SANE_TRUE and SANE_FALSE are accepted; any other word is rejected and the target is left
  // unchanged.
  if (b != SANE_TRUE && b != SANE_FALSE) return SANE_STATUS_INVAL;
  *target = b == SANE_TRUE;
  return SANE_STATUS_GOOD;
}

SANE_Status SetInt(const SANE_Range& range, void* value, int* target) {
  const SANE_Int n = *static_cast<const SANE_Int*>(value);
  // Only the bounds are checked; an out-of-range value leaves the target unchanged.
  if (!InRange(range, n)) return SANE_STATUS_INVAL;
  *target = n;
  return SANE_STATUS_GOOD;
}

// The index of the frontend's string in the option's list, or -1. The
// frontend's buffer holds the option's size; a name is only what ends within it.
int ChoiceIndex(const SANE_Option_Descriptor& d, const void* value) {
  const char* text = static_cast<const char*>(value);
  const std::size_t size = static_cast<std::size_t>(d.size);
  const std::size_t length = strnlen(text, size);
  // A buffer with no terminator within the option's size matches nothing, so the scan never reads
  // past it; "high" in a 7-byte buffer has length 4 and matches index 1.
  if (length == size) return -1;
  const std::string_view name(text, length);
  for (int i = 0; d.constraint.string_list[i] != nullptr; ++i) {
    if (name == d.constraint.string_list[i]) return i;
  }
  return -1;
}

// Copies the terminator too; each text written comes from the option's own list, so it fits the
// buffer that the option's size sets.
void PutString(void* value, const char* text) { std::memcpy(value, text, std::strlen(text) + 1); }

SANE_Word Bool(bool b) { return b ? SANE_TRUE : SANE_FALSE; }

void GetOption(const ScanOptionValues& values, int option, void* value) {
  auto word = static_cast<SANE_Word*>(value);
  switch (option) {
    // The count and the resolution are fixed answers; batch-all is read from the source, not
    // stored on its own.
    case kOptionCount: *word = kOptionTotal; break;
    case kOptionMode: PutString(value, kModeColor); break;
    case kOptionSource: PutString(value, kSourceList[static_cast<int>(values.source)]); break;
    case kOptionResolution: *word = kPictureResolution; break;
    case kOptionPreview: *word = Bool(values.preview); break;
    case kOptionPicture: *word = values.picture; break;
    case kOptionBatchAll: *word = Bool(values.source == ScanSource::Feeder); break;
    case kOptionEnlarge: *word = Bool(values.enlarge); break;
    case kOptionBrightness: *word = values.brightness; break;
    case kOptionContrast: *word = values.contrast; break;
    case kOptionQuality: PutString(value, values.quality == ScanQuality::High ? kQualityHigh : kQualityNormal); break;
    default: break;
  }
}

SANE_Status SetOption(const ScanOptionTable& table, ScanOptionValues& values, int option, void* value) {
  const SANE_Option_Descriptor& d = table.descriptors[option];
  switch (option) {
    // Only the first entry, colour, is accepted, and nothing is stored because there is no other
    // mode.
    case kOptionMode: return ChoiceIndex(d, value) == 0 ? SANE_STATUS_GOOD : SANE_STATUS_INVAL;
    case kOptionSource: {
      const int index = ChoiceIndex(d, value);
      if (index < 0) return SANE_STATUS_INVAL;
      values.source = static_cast<ScanSource>(index);
      return SANE_STATUS_GOOD;
    }
    case kOptionPreview: return SetBool(value, &values.preview);
    // The range is the table's, so it follows the item count the table was built with.
    case kOptionPicture: return SetInt(table.picture_range, value, &values.picture);
    case kOptionBatchAll: {
      bool all = false;
      const SANE_Status status = SetBool(value, &all);
      // Yes selects the feeder and no the flatbed, so this option and the source always agree.
      if (status == SANE_STATUS_GOOD) values.source = all ? ScanSource::Feeder : ScanSource::Flatbed;
      return status;
    }
    case kOptionEnlarge: return SetBool(value, &values.enlarge);
    case kOptionBrightness: return SetInt(kPercentRange, value, &values.brightness);
    case kOptionContrast: return SetInt(kPercentRange, value, &values.contrast);
    case kOptionQuality: {
      const int index = ChoiceIndex(d, value);
      if (index < 0) return SANE_STATUS_INVAL;
      // Index 0 is normal and any other found index is high, matching the order of kQualityList.
      values.quality = index == 0 ? ScanQuality::Normal : ScanQuality::High;
      return SANE_STATUS_GOOD;
    }
    // The count and the resolution have no setter here; ControlScanOption already refuses them as
    // not settable.
    default: return SANE_STATUS_INVAL;
  }
}

// The options whose change alters the next frame's size or which picture it is.
bool ChangesFrame(int option) {
  // Brightness, contrast and quality change only the pixels, not the frame's size, so they do not
  // ask for new parameters.
  return ChoosesPictures(option) || option == kOptionPreview || option == kOptionEnlarge;
}

}  // namespace

void BuildScanOptions(ScanOptionTable& table, int item_count) {
  // With no items or one item, the range is still 1 to 1, so the Picture option always has a valid
  // value; 5 items give 1 to 5.
  table.picture_range = {1, item_count > 1 ? item_count : 1, 0};
  // The Picture descriptor keeps a pointer to this table's picture_range, so the table must stay
  // in place while the frontend holds the descriptors.
  SANE_Option_Descriptor* d = table.descriptors;

  d[kOptionCount] = Word(SANE_NAME_NUM_OPTIONS, SANE_TITLE_NUM_OPTIONS, SANE_DESC_NUM_OPTIONS, SANE_TYPE_INT,
                         SANE_UNIT_NONE, nullptr);
  // Detect only, without SOFT_SELECT: the frontend can read the count but not set it.
  d[kOptionCount].cap = SANE_CAP_SOFT_DETECT;

  d[kOptionModeGroup] = Group(SANE_TITLE_SCAN_MODE, "How the camera delivers its pictures.");
  d[kOptionMode] = Choice(SANE_NAME_SCAN_MODE, SANE_TITLE_SCAN_MODE,
                          "Every picture comes in colour, 8 bits for each of red, green and blue.", kModeList);
  d[kOptionSource] = Choice(SANE_NAME_SCAN_SOURCE, SANE_TITLE_SCAN_SOURCE,
                            "\"Flatbed\" delivers the one photo or clip chosen with \"Picture\". \"Automatic "
                            "Document Feeder\" delivers every photo and clip in turn, one per scan, like the pages "
                            "of a feeder; after the last one the camera reports it is out of documents.",
                            kSourceList);
  d[kOptionResolution] = Word(SANE_NAME_SCAN_RESOLUTION, SANE_TITLE_SCAN_RESOLUTION,
                              "The camera delivers every picture at its own size; this value only tells programs "
                              "that lay pictures out on a page how large to show them.",
                              SANE_TYPE_INT, SANE_UNIT_DPI, nullptr);
  // Read-only like the count, since the picture's own size does not change with it.
  d[kOptionResolution].cap = SANE_CAP_SOFT_DETECT;
  d[kOptionPreview] = Word(SANE_NAME_PREVIEW, SANE_TITLE_PREVIEW,
                           "Deliver the picture's 80 x 60 thumbnail instead of the whole picture.", SANE_TYPE_BOOL,
                           SANE_UNIT_NONE, nullptr);

  d[kOptionPictureGroup] = Group("Picture", "Which of the camera's photos and clips to deliver, and how large.");
  d[kOptionPicture] = Word("picture", "Picture",
                           "The photo or clip the source \"Flatbed\" delivers, counted from 1 in the camera's "
                           "order. A clip is delivered as its first frame.",
                           SANE_TYPE_INT, SANE_UNIT_NONE, &table.picture_range);
  d[kOptionBatchAll] = Word("batch-all", "Deliver every picture",
                            "The same as the source \"Automatic Document Feeder\" (yes) or \"Flatbed\" (no): "
                            "every photo and clip in turn, one per scan; after the last one the camera reports it "
                            "is out of documents.",
                            SANE_TYPE_BOOL, SANE_UNIT_NONE, nullptr);
  d[kOptionEnlarge] = Word("enlarge", "Enlarge",
                           "Enlarge the picture: 352 x 288 becomes 640 x 480, every other size doubles its "
                           "width and height. The default comes from the camera's QQ_ZOOM setting.",
                           SANE_TYPE_BOOL, SANE_UNIT_NONE, nullptr);

  d[kOptionAdjustmentGroup] = Group("Adjustments", "How the camera's raw picture is developed.");
  d[kOptionBrightness] = Word(SANE_NAME_BRIGHTNESS, SANE_TITLE_BRIGHTNESS,
                              "Brightness of the developed picture in percent; 100 keeps it as taken.",
                              SANE_TYPE_INT, SANE_UNIT_PERCENT, &kPercentRange);
  d[kOptionContrast] = Word(SANE_NAME_CONTRAST, SANE_TITLE_CONTRAST,
                            "Contrast of the developed picture in percent; 100 keeps it as taken.", SANE_TYPE_INT,
                            SANE_UNIT_PERCENT, &kPercentRange);
  d[kOptionQuality] = Choice("quality", "Quality",
                             "How carefully the raw picture is developed: \"high\" takes longer and gives finer "
                             "detail.",
                             kQualityList);
}

SANE_Status ControlScanOption(const ScanOptionTable& table, ScanOptionValues& values, int option,
                              SANE_Action action, void* value, SANE_Int* info) {
  // Cleared before any check, so a failing call still leaves the frontend with no reload flags.
  if (info != nullptr) *info = 0;
  if (option < 0 || option >= kOptionTotal || value == nullptr) return SANE_STATUS_INVAL;
  const SANE_Option_Descriptor& d = table.descriptors[option];
  // Groups carry no value, and an option marked inactive refuses both getting and setting.
  if (d.type == SANE_TYPE_GROUP || !SANE_OPTION_IS_ACTIVE(d.cap)) return SANE_STATUS_INVAL;
  switch (action) {
    case SANE_ACTION_GET_VALUE:
      GetOption(values, option, value);
      return SANE_STATUS_GOOD;
    case SANE_ACTION_SET_VALUE: {
      if (!SANE_OPTION_IS_SETTABLE(d.cap)) return SANE_STATUS_INVAL;
      const SANE_Status status = SetOption(table, values, option, value);
      // A rejected value leaves values untouched and info at 0; without an info pointer the
      // frontend simply gets no reload hints.
      if (status != SANE_STATUS_GOOD || info == nullptr) return status;
      if (ChangesFrame(option)) *info |= SANE_INFO_RELOAD_PARAMS;
      // Source and batch-all are one value under two names.
      if (option == kOptionSource || option == kOptionBatchAll) *info |= SANE_INFO_RELOAD_OPTIONS;
      return status;
    }
    // SANE_ACTION_SET_AUTO lands here, as no option offers an automatic value.
    default:
      return SANE_STATUS_INVAL;
  }
}

int QualityPercent(ScanQuality quality) {
  // The percentages are the header's constants; ApplyScanValues stores the result in
  // image_adjustments.quality.
  return quality == ScanQuality::High ? kHighQualityPercent : kNormalQualityPercent;
}

bool ChoosesPictures(int option) {
  // Source and batch-all decide whether every picture or only one is delivered; picture decides
  // which one.
  return option == kOptionSource || option == kOptionBatchAll || option == kOptionPicture;
}
