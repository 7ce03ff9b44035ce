// The dialog templates as data: which controls each window has, their ids,
// kinds, places (in pixels, or in dialog units for a dialog that follows its
// font) and texts in the three languages. The window and
// dialog code builds its widgets from these tables and never spells a text or
// a position itself. Qt-free.
#pragma once

#include <span>
#include <string_view>

#include "resources/control_ids.h"

// Resource ids of the templates; 101 and 103 are looked up at id + language
// offset, 104 is the same in every language.
constexpr int kMainWindowTemplate = 101;
constexpr int kAdjustDialogTemplate = 103;
constexpr int kProgressDialogTemplate = 104;

// Pixel size of the text of every template's controls: the fixed 64 x 16
// labels of the main window hold "Selected:" at this size.
constexpr int kDialogFontPixels = 12;

// Room a check box or radio button keeps for its mark left of its text.
constexpr int kIndicatorRoom = 22;

enum class ControlKind {
  kCell,           // owner-drawn thumbnail cell that reports clicks
  kPictureButton,  // owner-drawn push button drawn from a four-frame strip
  kLabel,          // static text on the pattern background
  kGroupBox,
  kSlider,         // horizontal
  kCheckBox,
  kRadioButton,
  kStripButton,    // owner-drawn push button drawn from the three-frame strip 402
  kEtchedFrame,
  kIcon,
  kProgressBar,
};

struct ControlRect {
  int left;
  int top;
  int width;
  int height;
};

// Texts indexed by LanguageIndex: English, Traditional Chinese, Simplified Chinese.
using LanguageTexts = std::string_view[3];

struct DialogControl {
  int id;  // -1 for controls nobody addresses (group box, fixed labels, frame)
  ControlKind kind;
  ControlRect rect;
  LanguageTexts text;
  int bitmap;        // 410..417 for picture buttons, 402 for strip buttons, 404 for the icon, else 0
  bool enabled;      // state right after the window starts
  bool hover_tracked;
  bool centred;      // text centred in its rectangle
};

struct DialogTemplate {
  int id;
  LanguageTexts title;
  int width;  // client size in pixels
  int height;
  bool per_language;  // looked up at id + language offset
  std::span<const DialogControl> controls;
  // Sizes and places in dialog units rather than pixels: the dialog grows
  // with the font it gets (see DialogToPixels).
  bool dialog_units = false;
};

// Pixels per 4 horizontal and per 8 vertical dialog units: the dialog font's
// average character width and its height.
struct DialogBaseUnits {
  int x;
  int y;
};

// The units of "MS Sans Serif" 8 at 96 dots per inch, for when no font can be measured.
constexpr DialogBaseUnits kDefaultBaseUnits = {6, 13};

// Base units from the font actually used: the advance of the 52 letters
// A..Z a..z, and the line height, measured as the dialog manager does.
DialogBaseUnits BaseUnitsFromFont(int advance_of_52_letters, int height);

// Dialog units to pixels, rounded to the nearest pixel.
ControlRect DialogToPixels(const ControlRect& rect, DialogBaseUnits units);

// 0, 1 or 2 for the offsets 0, 2000 and 3000; anything else counts as English.
constexpr int LanguageIndex(int language_offset) {
  return language_offset == 2000 ? 1 : language_offset == 3000 ? 2 : 0;
}

// Main window: skin-sized, caption-less. The cells sit in a 3 x 3 grid with
// 4 pixels between them; the buttons are one frame of their strip large.
inline constexpr DialogControl kMainWindowControls[] = {
    {ControlNumber(CellControl(0)), ControlKind::kCell, {53, 43, 80, 60}, {"Picture0", "Picture0", "Picture0"}, 0, false, true, false},
    {ControlNumber(CellControl(1)), ControlKind::kCell, {137, 43, 80, 60}, {"Picture1", "Picture1", "Picture1"}, 0, false, true, false},
    {ControlNumber(CellControl(2)), ControlKind::kCell, {221, 43, 80, 60}, {"Picture2", "Picture2", "Picture2"}, 0, false, true, false},
    {ControlNumber(CellControl(3)), ControlKind::kCell, {53, 107, 80, 60}, {"Picture3", "Picture3", "Picture3"}, 0, false, true, false},
    {ControlNumber(CellControl(4)), ControlKind::kCell, {137, 107, 80, 60}, {"Picture4", "Picture4", "Picture4"}, 0, false, true, false},
    {ControlNumber(CellControl(5)), ControlKind::kCell, {221, 107, 80, 60}, {"Picture5", "Picture5", "Picture5"}, 0, false, true, false},
    {ControlNumber(CellControl(6)), ControlKind::kCell, {53, 171, 80, 60}, {"Picture6", "Picture6", "Picture6"}, 0, false, true, false},
    {ControlNumber(CellControl(7)), ControlKind::kCell, {137, 171, 80, 60}, {"Picture7", "Picture7", "Picture7"}, 0, false, true, false},
    {ControlNumber(CellControl(8)), ControlKind::kCell, {221, 171, 80, 60}, {"Picture8", "Picture8", "Picture8"}, 0, false, true, false},
    // Picture buttons in the order the window sets them up; their template
    // texts are never drawn (the tooltips come from the string table).
    {ControlNumber(MainControlId::kDownloadButton), ControlKind::kPictureButton, {192, 267, 52, 52}, {}, 410, true, true, false},
    {ControlNumber(MainControlId::kPreviousPageButton), ControlKind::kPictureButton, {85, 269, 42, 42}, {}, 411, true, true, false},
    {ControlNumber(MainControlId::kNextPageButton), ControlKind::kPictureButton, {137, 269, 42, 42}, {}, 412, true, true, false},
    {ControlNumber(MainControlId::kTransferButton), ControlKind::kPictureButton, {261, 267, 52, 52}, {}, 413, false, true, false},
    {ControlNumber(MainControlId::kCloseButton), ControlKind::kPictureButton, {7, 240, 32, 32}, {}, 414, true, true, false},
    {ControlNumber(MainControlId::kSelectAllButton), ControlKind::kPictureButton, {335, 210, 52, 52}, {}, 415, false, true, false},
    {ControlNumber(MainControlId::kEditImageButton), ControlKind::kPictureButton, {392, 245, 52, 52}, {}, 416, false, true, false},
    {ControlNumber(MainControlId::kSaveButton), ControlKind::kPictureButton, {324, 268, 52, 52}, {}, 417, false, true, false},
    {ControlNumber(MainControlId::kPagesLabel), ControlKind::kLabel, {370, 105, 64, 16}, {"Pages:", "頁數:", "页面:"}, 0, true, false, false},
    {ControlNumber(MainControlId::kPageCounter), ControlKind::kLabel, {370, 121, 64, 16}, {"00/00", "00/00", "00/00"}, 0, true, false, false},
    {ControlNumber(MainControlId::kSelectedLabel), ControlKind::kLabel, {370, 148, 64, 16}, {"Selected:", "選擇:", "照片:"}, 0, true, false, false},
    {ControlNumber(MainControlId::kSelectionCounter), ControlKind::kLabel, {370, 164, 64, 16}, {"00/00", "00/00", "00/00"}, 0, true, false, false},
};

// Image adjustment dialog. Buttons 1 and 108 are one frame (72 x 36) of the
// strip; the check box 105 is hidden at start when the installation does not
// offer the resolution increase.
inline constexpr DialogControl kAdjustDialogControls[] = {
    {-1, ControlKind::kGroupBox, {10, 6, 300, 170}, {"ImageProcess", "影像處理", "影像处理"}, 0, true, false, false},
    {-1, ControlKind::kLabel, {24, 34, 88, 18}, {"Brightness:", "亮度:", "亮度:"}, 0, true, false, false},
    {ControlNumber(AdjustControlId::kBrightnessSlider), ControlKind::kSlider, {114, 32, 142, 22}, {}, 0, true, false, false},
    {ControlNumber(AdjustControlId::kBrightnessValue), ControlKind::kLabel, {262, 34, 36, 18}, {"0", "0", "0"}, 0, true, false, false},
    {-1, ControlKind::kLabel, {24, 66, 88, 18}, {"Contrast:", "對比:", "对比:"}, 0, true, false, false},
    {ControlNumber(AdjustControlId::kContrastSlider), ControlKind::kSlider, {114, 64, 142, 22}, {}, 0, true, false, false},
    {ControlNumber(AdjustControlId::kContrastValue), ControlKind::kLabel, {262, 66, 36, 18}, {"0", "0", "0"}, 0, true, false, false},
    {ControlNumber(AdjustControlId::kIncreaseResolutionBox), ControlKind::kCheckBox, {24, 96, 272, 20}, {"Increase Resolution", "數位放大", "数位放大"}, 0, true, false, false},
    {ControlNumber(AdjustControlId::kHighQualityRadio), ControlKind::kRadioButton, {24, 120, 272, 20}, {"High Quality Mode", "優質模式", "优质模式"}, 0, true, false, false},
    {ControlNumber(AdjustControlId::kNormalQualityRadio), ControlKind::kRadioButton, {24, 144, 272, 20}, {"Normal Quality Mode", "高速模式", "高速模式"}, 0, true, false, false},
    {ControlNumber(AdjustControlId::kOkButton), ControlKind::kStripButton, {56, 188, 72, 36}, {"OK", "確定", "确定"}, 402, true, true, true},
    {ControlNumber(AdjustControlId::kDefaultButton), ControlKind::kStripButton, {192, 188, 72, 36}, {"Default", "預設值", "默认值"}, 402, true, true, true},
};

// Progress dialog: no caption, a thin frame, the same in every language, laid
// out in dialog units. The icon sits left of a column holding the text, the
// bar and, under it, the counter.
inline constexpr DialogControl kProgressDialogControls[] = {
    {-1, ControlKind::kEtchedFrame, {4, 3, 252, 46}, {}, 0, true, false, false},
    {ControlNumber(ProgressControlId::kIcon), ControlKind::kIcon, {12, 15, 21, 20}, {}, 404, true, false, false},
    {ControlNumber(ProgressControlId::kText), ControlKind::kLabel, {42, 8, 204, 9}, {"Please wait...", "Please wait...", "Please wait..."}, 0, true, false, true},
    {ControlNumber(ProgressControlId::kBar), ControlKind::kProgressBar, {42, 20, 204, 10}, {}, 0, true, false, false},
    {ControlNumber(ProgressControlId::kCounter), ControlKind::kLabel, {42, 34, 204, 9}, {"", "", ""}, 0, true, false, true},
};

inline constexpr DialogTemplate kDialogTemplates[] = {
    {kMainWindowTemplate, {"", "", ""}, 471, 349, true, kMainWindowControls},
    {kAdjustDialogTemplate, {"ImageProcess", "影像處理", "影像处理"}, 320, 236, true, kAdjustDialogControls},
    {kProgressDialogTemplate, {"", "", ""}, 260, 52, false, kProgressDialogControls, true},
};

// The template for a resource id as the window asks for it (base id + language
// offset, or 104 alone); null for ids that do not exist, such as 2104.
// `language_offset` (may be null) receives the offset the id carried.
const DialogTemplate* FindDialogTemplate(int resource_id, int* language_offset);

// The control with `id` in a template; null when it has none.
const DialogControl* FindDialogControl(const DialogTemplate& dialog, int id);

inline std::string_view ControlText(const DialogControl& control, int language_offset) {
  return control.text[LanguageIndex(language_offset)];
}

// A control's place in pixels: as the template gives it, or its dialog units
// at the default base units.
inline ControlRect ControlPixels(const DialogTemplate& dialog, const DialogControl& control) {
  return dialog.dialog_units ? DialogToPixels(control.rect, kDefaultBaseUnits) : control.rect;
}

// The client size in pixels, the same way.
inline ControlRect DialogPixels(const DialogTemplate& dialog) {
  const ControlRect size{0, 0, dialog.width, dialog.height};
  return dialog.dialog_units ? DialogToPixels(size, kDefaultBaseUnits) : size;
}

inline std::string_view DialogTitle(const DialogTemplate& dialog, int language_offset) {
  return dialog.title[LanguageIndex(language_offset)];
}
