#include "sane/scan_options.h"

#include <sane/saneopts.h>

#include <cstring>
#include <string_view>

namespace {

constexpr SANE_Int kSelectable = SANE_CAP_SOFT_SELECT | SANE_CAP_SOFT_DETECT;

constexpr SANE_Range kPercentRange = {0, 200, 0};

constexpr SANE_String_Const kQualityNormal = "normal";
constexpr SANE_String_Const kQualityHigh = "high";
constexpr SANE_String_Const kQualityList[] = {kQualityNormal, kQualityHigh, nullptr};
constexpr std::size_t kQualitySize = 7;  // "normal" and its terminator

SANE_Option_Descriptor Group(SANE_String_Const title, SANE_String_Const desc) {
  SANE_Option_Descriptor d{};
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
  d.size = sizeof(SANE_Word);
  d.cap = kSelectable;
  d.constraint_type = range != nullptr ? SANE_CONSTRAINT_RANGE : SANE_CONSTRAINT_NONE;
  d.constraint.range = range;
  return d;
}

bool InRange(const SANE_Range& range, SANE_Word value) { return value >= range.min && value <= range.max; }

SANE_Status SetBool(void* value, bool* target) {
  const SANE_Bool b = *static_cast<const SANE_Bool*>(value);
  if (b != SANE_TRUE && b != SANE_FALSE) return SANE_STATUS_INVAL;
  *target = b == SANE_TRUE;
  return SANE_STATUS_GOOD;
}

SANE_Status SetInt(const SANE_Range& range, void* value, int* target) {
  const SANE_Int n = *static_cast<const SANE_Int*>(value);
  if (!InRange(range, n)) return SANE_STATUS_INVAL;
  *target = n;
  return SANE_STATUS_GOOD;
}

SANE_Status SetQuality(const void* value, ScanQuality* target) {
  // The frontend's buffer holds the option's size; a name is only what ends
  // within it.
  const char* text = static_cast<const char*>(value);
  const std::size_t length = strnlen(text, kQualitySize);
  if (length == kQualitySize) return SANE_STATUS_INVAL;
  const std::string_view name(text, length);
  if (name == kQualityNormal) {
    *target = ScanQuality::Normal;
  } else if (name == kQualityHigh) {
    *target = ScanQuality::High;
  } else {
    return SANE_STATUS_INVAL;
  }
  return SANE_STATUS_GOOD;
}

void GetOption(const ScanOptionValues& values, int option, void* value) {
  auto word = static_cast<SANE_Word*>(value);
  switch (option) {
    case kOptionCount: *word = kOptionTotal; break;
    case kOptionPicture: *word = values.picture; break;
    case kOptionBatchAll: *word = values.batch_all ? SANE_TRUE : SANE_FALSE; break;
    case kOptionPreview: *word = values.preview ? SANE_TRUE : SANE_FALSE; break;
    case kOptionEnlarge: *word = values.enlarge ? SANE_TRUE : SANE_FALSE; break;
    case kOptionBrightness: *word = values.brightness; break;
    case kOptionContrast: *word = values.contrast; break;
    case kOptionQuality: {
      const char* name = values.quality == ScanQuality::High ? kQualityHigh : kQualityNormal;
      std::memcpy(value, name, std::strlen(name) + 1);
      break;
    }
    default: break;
  }
}

SANE_Status SetOption(const ScanOptionTable& table, ScanOptionValues& values, int option, void* value) {
  switch (option) {
    case kOptionPicture: return SetInt(table.picture_range, value, &values.picture);
    case kOptionBatchAll: return SetBool(value, &values.batch_all);
    case kOptionPreview: return SetBool(value, &values.preview);
    case kOptionEnlarge: return SetBool(value, &values.enlarge);
    case kOptionBrightness: return SetInt(kPercentRange, value, &values.brightness);
    case kOptionContrast: return SetInt(kPercentRange, value, &values.contrast);
    case kOptionQuality: return SetQuality(value, &values.quality);
    default: return SANE_STATUS_INVAL;
  }
}

// The options whose change alters the next frame's size or which picture it is.
bool ChangesFrame(int option) {
  return option == kOptionPicture || option == kOptionBatchAll || option == kOptionPreview ||
         option == kOptionEnlarge;
}

}  // namespace

void BuildScanOptions(ScanOptionTable& table, int item_count) {
  table.picture_range = {1, item_count > 1 ? item_count : 1, 0};
  SANE_Option_Descriptor* d = table.descriptors;

  d[kOptionCount] = Word(SANE_NAME_NUM_OPTIONS, SANE_TITLE_NUM_OPTIONS, SANE_DESC_NUM_OPTIONS, SANE_TYPE_INT,
                         SANE_UNIT_NONE, nullptr);
  d[kOptionCount].cap = SANE_CAP_SOFT_DETECT;

  d[kOptionPictureGroup] = Group("Picture", "Which of the camera's photos and clips to deliver, and how large.");
  d[kOptionPicture] = Word("picture", "Picture",
                           "The photo or clip to deliver, counted from 1 in the camera's order. A clip is "
                           "delivered as its first frame.",
                           SANE_TYPE_INT, SANE_UNIT_NONE, &table.picture_range);
  d[kOptionBatchAll] = Word("batch-all", "Deliver every picture",
                            "Deliver every photo and clip in turn, one per scan, the way a document feeder "
                            "delivers its pages; after the last one the camera reports it is out of documents.",
                            SANE_TYPE_BOOL, SANE_UNIT_NONE, nullptr);
  d[kOptionPreview] = Word(SANE_NAME_PREVIEW, SANE_TITLE_PREVIEW,
                           "Deliver the picture's 80 x 60 thumbnail instead of the whole picture.", SANE_TYPE_BOOL,
                           SANE_UNIT_NONE, nullptr);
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
  SANE_Option_Descriptor& quality = d[kOptionQuality];
  quality = Word("quality", "Quality",
                 "How carefully the raw picture is developed: \"high\" takes longer and gives finer detail.",
                 SANE_TYPE_STRING, SANE_UNIT_NONE, nullptr);
  quality.size = static_cast<SANE_Int>(kQualitySize);
  quality.constraint_type = SANE_CONSTRAINT_STRING_LIST;
  quality.constraint.string_list = kQualityList;
}

SANE_Status ControlScanOption(const ScanOptionTable& table, ScanOptionValues& values, int option,
                              SANE_Action action, void* value, SANE_Int* info) {
  if (info != nullptr) *info = 0;
  if (option < 0 || option >= kOptionTotal || value == nullptr) return SANE_STATUS_INVAL;
  const SANE_Option_Descriptor& d = table.descriptors[option];
  if (d.type == SANE_TYPE_GROUP || !SANE_OPTION_IS_ACTIVE(d.cap)) return SANE_STATUS_INVAL;
  switch (action) {
    case SANE_ACTION_GET_VALUE:
      GetOption(values, option, value);
      return SANE_STATUS_GOOD;
    case SANE_ACTION_SET_VALUE: {
      if (!SANE_OPTION_IS_SETTABLE(d.cap)) return SANE_STATUS_INVAL;
      const SANE_Status status = SetOption(table, values, option, value);
      if (status == SANE_STATUS_GOOD && info != nullptr && ChangesFrame(option)) *info = SANE_INFO_RELOAD_PARAMS;
      return status;
    }
    default:
      return SANE_STATUS_INVAL;
  }
}

int QualityPercent(ScanQuality quality) {
  return quality == ScanQuality::High ? kHighQualityPercent : kNormalQualityPercent;
}
