// The resources compiled into SNAPSRC.DS, read back the way the window reads
// them, against the tables the Linux build uses: every dialog template
// (controls, window classes and styles, places, texts, fonts), every string
// in three languages, every picture's size and depth, the cursor's hot spot
// and the icon's sizes.
#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "resources/artwork_table.h"
#include "resources/dialog_templates.h"
#include "resources/source_version.h"
#include "resources/string_table.h"
#include "resources/strings.h"

namespace {

// The built module is loaded once per process through a function-local static and kept for every
// test. It is null if the load fails, which the tests assert first.
HMODULE Source() {
  static HMODULE module = LoadLibraryA(SNAPSRC_BIN_DIR "/SNAPSRC.DS");
  return module;
}

// Converts UTF-8 in two passes: the first sizes the result, the second fills it. Because of
// MB_ERR_INVALID_CHARS, invalid input gives length 0 and so an empty string; empty input returns
// early.
std::wstring Wide(std::string_view utf8) {
  if (utf8.empty()) return {};
  const int length = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), int(utf8.size()), nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(length), L'\0');
  MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), int(utf8.size()), wide.data(), length);
  return wide;
}

// ---- a reader of extended dialog templates, written from the format -------

struct ParsedControl {
  DWORD style = 0;
  DWORD id = 0;
  // The control's place in dialog units, as x, y, width, height.
  ControlRect units{};
  // Either a name from the template or the name that PredefinedClass maps the class ordinal to.
  std::wstring window_class;
  std::wstring text;
  int text_ordinal = -1;  // a resource number in place of the text
};

// The dialog header fields that the tests compare, plus its controls in template order.
struct ParsedDialog {
  DWORD style = 0;
  DWORD extended_style = 0;
  ControlRect units{};
  std::wstring title;
  // Font fields stay 0 or empty when the template carries no font block.
  int font_points = 0;
  int font_charset = 0;
  std::wstring font_face;
  std::vector<ParsedControl> controls;
};

// Walks a DLGTEMPLATEEX with a cursor over the bytes. Once any read would pass the end, the
// failure flag stays set, later reads return 0, and Read reports failure.
class TemplateReader {
 public:
  TemplateReader(const uint8_t* bytes, std::size_t size) : bytes_(bytes), size_(size) {}

  bool Read(ParsedDialog* dialog) {
    // The fields are read in the fixed order of the extended template; a wrong version word stops
    // before the signature is read.
    if (U16() != 1 || U16() != 0xFFFF) return false;  // dlgVer, signature: DLGTEMPLATEEX
    U32();                                           // helpID
    dialog->extended_style = U32();
    dialog->style = U32();
    // The number of control records that follow the header.
    const int count = U16();
    dialog->units = Rect();
    // The menu and the dialog's window class are not compared, so both are read into throwaway
    // variables.
    int ordinal = -1;
    std::wstring ignored;
    NameOrOrdinal(&ignored, &ordinal);  // menu
    NameOrOrdinal(&ignored, &ordinal);  // window class
    dialog->title = String();
    // The font block exists only when one of these styles is set.
    if (dialog->style & (DS_SETFONT | DS_SHELLFONT)) {
      dialog->font_points = U16();
      U16();  // weight
      U8();   // italic
      dialog->font_charset = U8();
      dialog->font_face = String();
    }
    // The loop stops early once a read has run out of bytes.
    for (int i = 0; i < count && ok_; ++i) {
      // Each control record starts on a 4-byte boundary from the template's start.
      Align();
      ParsedControl control;
      U32();  // helpID
      U32();  // exStyle
      control.style = U32();
      control.units = Rect();
      // Control ids are 32 bits wide in the extended format.
      control.id = U32();
      int class_ordinal = -1;
      NameOrOrdinal(&control.window_class, &class_ordinal);
      // Class ordinals are turned into names so they can be compared with the names the table
      // expects.
      if (class_ordinal >= 0) control.window_class = PredefinedClass(class_ordinal);
      // Text may instead be a resource number, as icons use.
      NameOrOrdinal(&control.text, &control.text_ordinal);
      // Creation data bytes are skipped unchecked; the final bound check in Read catches an
      // overrun.
      const int extra = U16();
      at_ += static_cast<std::size_t>(extra);
      dialog->controls.push_back(control);
    }
    // Succeeds only if no read failed and the cursor stayed within the resource.
    return ok_ && at_ <= size_;
  }

 private:
  // Maps the standard class ordinals 0x80 to 0x85; any other ordinal gives "?", which matches no
  // expected class.
  static std::wstring PredefinedClass(int ordinal) {
    switch (ordinal) {
      case 0x80: return L"Button";
      case 0x81: return L"Edit";
      case 0x82: return L"Static";
      case 0x83: return L"ListBox";
      case 0x84: return L"ScrollBar";
      case 0x85: return L"ComboBox";
    }
    return L"?";
  }
  // Checks that n more bytes remain. Once this fails, the flag stays false for every later call.
  bool Has(std::size_t n) {
    ok_ = ok_ && at_ + n <= size_;
    return ok_;
  }
  // Gives 0 once the bytes have run out.
  int U8() { return Has(1) ? bytes_[at_++] : 0; }
  int U16() {
    if (!Has(2)) return 0;
    const int value = bytes_[at_] | bytes_[at_ + 1] << 8;
    at_ += 2;
    return value;
  }
  // The low word comes first in the template.
  DWORD U32() {
    const DWORD low = static_cast<DWORD>(U16());
    return low | static_cast<DWORD>(U16()) << 16;
  }
  // Sign-extends, since positions may be negative; for example, 0xFFFF reads as -1.
  int S16() { return static_cast<int16_t>(U16()); }
  ControlRect Rect() {
    const int x = S16(), y = S16(), cx = S16(), cy = S16();
    return {x, y, cx, cy};
  }
  // Reads a UTF-16 string up to its null terminator, also stopping when the bytes run out.
  std::wstring String() {
    std::wstring text;
    for (int c = U16(); c != 0 && ok_; c = U16()) text += static_cast<wchar_t>(c);
    return text;
  }
  // Peeks at the first word without consuming it: 0xFFFF is followed by an ordinal, anything else
  // starts a string. If no bytes remain, both outputs are left untouched.
  void NameOrOrdinal(std::wstring* name, int* ordinal) {
    if (!Has(2)) return;
    const int first = bytes_[at_] | bytes_[at_ + 1] << 8;
    if (first == 0xFFFF) {
      U16();
      *ordinal = U16();
    } else {
      *name = String();
    }
  }
  // Rounds the cursor up to a multiple of 4; for example, 45 becomes 48 and 48 stays 48.
  void Align() { at_ = (at_ + 3) & ~std::size_t{3}; }

  const uint8_t* bytes_;
  std::size_t size_;
  std::size_t at_ = 0;
  bool ok_ = true;
};

// Finds a dialog template by number in the built module and parses it. It returns false when the
// template is missing or does not parse.
bool LoadDialog(int id, ParsedDialog* dialog) {
  HRSRC found = FindResourceA(Source(), MAKEINTRESOURCEA(id), reinterpret_cast<LPCSTR>(RT_DIALOG));
  if (found == nullptr) return false;
  const auto* bytes = static_cast<const uint8_t*>(LockResource(LoadResource(Source(), found)));
  // The resource's own size bounds every read.
  return bytes != nullptr && TemplateReader(bytes, SizeofResource(Source(), found)).Read(dialog);
}

// ---- what each kind of control must be --------------------------------------

struct KindLook {
  ControlKind kind;
  const wchar_t* window_class;
  // The test compares style & type_mask with type.
  DWORD type_mask;  // the bits that hold the control's type
  DWORD type;
  // Each of these bits must be set.
  DWORD also;  // further bits it needs
};

// For the slider and the progress bar, the mask is the vertical bit and the type is 0, so both
// must be horizontal.
constexpr KindLook kKindLooks[] = {
    {ControlKind::kCell, L"Static", SS_TYPEMASK, SS_OWNERDRAW, SS_NOTIFY},  // clicks reach the window
    {ControlKind::kPictureButton, L"Button", BS_TYPEMASK, BS_OWNERDRAW, 0},
    {ControlKind::kStripButton, L"Button", BS_TYPEMASK, BS_OWNERDRAW, WS_TABSTOP},
    {ControlKind::kGroupBox, L"Button", BS_TYPEMASK, BS_GROUPBOX, 0},
    {ControlKind::kCheckBox, L"Button", BS_TYPEMASK, BS_AUTOCHECKBOX, WS_TABSTOP},  // toggles itself
    {ControlKind::kRadioButton, L"Button", BS_TYPEMASK, BS_AUTORADIOBUTTON, 0},
    {ControlKind::kSlider, L"msctls_trackbar32", TBS_VERT, TBS_HORZ, WS_TABSTOP},
    {ControlKind::kEtchedFrame, L"Static", SS_TYPEMASK, SS_ETCHEDFRAME, 0},
    {ControlKind::kIcon, L"Static", SS_TYPEMASK, SS_ICON, 0},
    {ControlKind::kProgressBar, L"msctls_progress32", PBS_VERTICAL, 0, 0},
};

// Any kind not listed in the table is checked as a left-aligned static label.
const KindLook& LookOf(ControlKind kind) {
  for (const KindLook& look : kKindLooks) {
    if (look.kind == kind) return look;
  }
  static const KindLook label{ControlKind::kLabel, L"Static", SS_TYPEMASK, SS_LEFT, 0};
  return label;
}

// Each of the four values may be off by up to slack pixels.
void ExpectNear(const ControlRect& got, const ControlRect& want, int slack) {
  EXPECT_NEAR(got.left, want.left, slack);
  EXPECT_NEAR(got.top, want.top, slack);
  EXPECT_NEAR(got.width, want.width, slack);
  EXPECT_NEAR(got.height, want.height, slack);
}

TEST(SourceResources, EveryDialogTemplateIsItsTableInEveryLanguage) {
  ASSERT_NE(Source(), nullptr);
  int read = 0;
  for (const DialogTemplate& table : kDialogTemplates) {
    // Each language is reached by adding its offset to the template's number.
    for (int offset : {kLanguageEnglish, kLanguageTraditionalChinese, kLanguageSimplifiedChinese}) {
      SCOPED_TRACE(table.id + offset);
      ParsedDialog dialog;
      const bool found = LoadDialog(table.id + offset, &dialog);
      // 104 is the same in every language and exists only once.
      if (offset != 0 && !table.per_language) {
        EXPECT_FALSE(found);
        continue;
      }
      ASSERT_TRUE(found);
      ++read;
      EXPECT_TRUE(dialog.style & WS_POPUP);
      EXPECT_EQ(dialog.title, Wide(DialogTitle(table, offset)));
      // A caption style is required exactly when the table gives the dialog a title.
      EXPECT_EQ((dialog.style & WS_CAPTION) == WS_CAPTION, !DialogTitle(table, offset).empty());
      // Pixel-laid templates carry their places in the units of the default
      // dialog font; a unit cannot hit every pixel, so one pixel of slack.
      const int slack = table.dialog_units ? 0 : 1;
      // Dialog units are converted to pixels with the default base units before comparing with the
      // table's pixels.
      ExpectNear(DialogToPixels(dialog.units, kDefaultBaseUnits), DialogPixels(table), slack);
      ASSERT_EQ(dialog.controls.size(), table.controls.size());
      for (std::size_t i = 0; i < table.controls.size(); ++i) {
        const DialogControl& want = table.controls[i];
        const ParsedControl& got = dialog.controls[i];
        SCOPED_TRACE(want.id);
        const KindLook& look = LookOf(want.kind);
        EXPECT_EQ(static_cast<int>(got.id), want.id);
        EXPECT_EQ(_wcsicmp(got.window_class.c_str(), look.window_class), 0);
        // A centred label must carry SS_CENTER instead of the label's default SS_LEFT.
        EXPECT_EQ(got.style & look.type_mask, want.kind == ControlKind::kLabel && want.centred ? DWORD{SS_CENTER} : look.type);
        EXPECT_EQ(got.style & look.also, look.also);
        EXPECT_EQ(got.style & (WS_CHILD | WS_VISIBLE), DWORD{WS_CHILD | WS_VISIBLE});
        // A control starts disabled exactly when the table marks it not enabled.
        EXPECT_EQ((got.style & WS_DISABLED) != 0, !want.enabled);
        ExpectNear(DialogToPixels(got.units, kDefaultBaseUnits), ControlPixels(table, want), slack);
        if (want.kind == ControlKind::kIcon) {
          // Icon controls name their picture by number in place of text.
          EXPECT_EQ(got.text_ordinal, want.bitmap);
        } else {
          EXPECT_EQ(got.text, Wide(ControlText(want, offset)));
        }
      }
    }
  }
  // Seven templates are read in all, counting each language version found.
  EXPECT_EQ(read, 7);
}

TEST(SourceResources, DialogsSpeakTheirLanguageAndRadioButtonsFormOneGroup) {
  const struct {
    int id;
    int points;
    const wchar_t* face;
  } fonts[] = {{101, 8, L"MS Sans Serif"}, {2101, 9, L"PMingLiU"}, {3103, 9, L"SimSun"}, {104, 8, L"MS Sans Serif"}};
  for (const auto& font : fonts) {
    SCOPED_TRACE(font.id);
    ParsedDialog dialog;
    ASSERT_TRUE(LoadDialog(font.id, &dialog));
    EXPECT_EQ(dialog.font_points, font.points);
    EXPECT_EQ(dialog.font_face, font.face);
  }
  // The main window is caption-less and listed in the task bar.
  ParsedDialog main_window;
  ASSERT_TRUE(LoadDialog(kMainWindowTemplate, &main_window));
  // Neither caption nor sizing frame bits are set.
  EXPECT_EQ(main_window.style & (WS_CAPTION | WS_THICKFRAME), 0u);
  EXPECT_TRUE(main_window.extended_style & WS_EX_APPWINDOW);
  // Arrow keys move between the two radio buttons and stop there.
  ParsedDialog adjust;
  ASSERT_TRUE(LoadDialog(kAdjustDialogTemplate, &adjust));
  // Collects the ids of controls that start a group. Exactly two are expected: the first radio
  // button, and the OK button that ends the radio group.
  std::vector<int> groups;
  for (const ParsedControl& control : adjust.controls) {
    if (control.style & WS_GROUP) groups.push_back(static_cast<int>(control.id));
  }
  EXPECT_EQ(groups, (std::vector<int>{ControlNumber(AdjustControlId::kHighQualityRadio), ControlNumber(AdjustControlId::kOkButton)}));
}

TEST(SourceResources, EveryStringInEveryLanguage) {
  ASSERT_NE(Source(), nullptr);
  for (const ResourceStringEntry& entry : kResourceStrings) {
    SCOPED_TRACE(entry.id);
    wchar_t text[1024];
    // Copies at most 1024 characters and returns the count without the terminator.
    const int length = LoadStringW(Source(), static_cast<UINT>(entry.id), text, 1024);
    EXPECT_EQ(std::wstring(text, static_cast<std::size_t>(length)), Wide(entry.text));
  }
  wchar_t text[8];
  EXPECT_EQ(LoadStringW(Source(), 4110, text, 8), 0);  // no fourth language
}

TEST(SourceResources, PicturesKeepTheirSizesAndDepths) {
  ASSERT_NE(Source(), nullptr);
  for (const ArtworkEntry& entry : kArtwork) {
    // Skips the cursor and the icon, which are not bitmaps.
    if (entry.id == kHandCursor || entry.id == kProgressIcon) continue;
    SCOPED_TRACE(entry.id);
    HRSRC found = FindResourceA(Source(), MAKEINTRESOURCEA(entry.id), reinterpret_cast<LPCSTR>(RT_BITMAP));
    ASSERT_NE(found, nullptr);
    BITMAPINFOHEADER header;
    ASSERT_GE(SizeofResource(Source(), found), sizeof header);
    // Bitmap resource data starts directly with the info header, with no file header.
    std::memcpy(&header, LockResource(LoadResource(Source(), found)), sizeof header);
    EXPECT_EQ(header.biWidth, entry.width);
    // A positive height means the pixel rows are stored bottom-up.
    EXPECT_EQ(header.biHeight, entry.height);
    // Indexed art is 8 bits, opaque art 24 and everything else 32.
    const int depth = entry.format == ArtworkFormat::kIndexed8 ? 8 : entry.format == ArtworkFormat::kOpaque ? 24 : 32;
    EXPECT_EQ(header.biBitCount, depth);
    EXPECT_EQ(header.biCompression, DWORD{BI_RGB});

    // And as a DIB section the way the window loads it.
    HBITMAP bitmap = static_cast<HBITMAP>(
        LoadImageA(Source(), MAKEINTRESOURCEA(entry.id), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
    ASSERT_NE(bitmap, nullptr);
    DIBSECTION section;
    // The full DIBSECTION size confirms that LoadImageA made a DIB section.
    ASSERT_EQ(GetObjectA(bitmap, sizeof section, &section), int(sizeof section));
    EXPECT_EQ(section.dsBm.bmWidth, entry.width);
    EXPECT_EQ(section.dsBm.bmHeight, entry.height);
    EXPECT_EQ(section.dsBm.bmBitsPixel, depth);
    DeleteObject(bitmap);
  }
}

TEST(SourceResources, HandCursorPointsWithItsFingerAndTheIconHasBothSizes) {
  ASSERT_NE(Source(), nullptr);
  // With zero sizes and no flags, LoadImageA uses the cursor's own size.
  HCURSOR cursor = static_cast<HCURSOR>(LoadImageA(Source(), MAKEINTRESOURCEA(kHandCursor), IMAGE_CURSOR, 0, 0, 0));
  ASSERT_NE(cursor, nullptr);
  ICONINFO info;
  ASSERT_TRUE(GetIconInfo(cursor, &info));
  // GetIconInfo marks a cursor with fIcon false.
  EXPECT_FALSE(info.fIcon);
  EXPECT_EQ(info.xHotspot, DWORD{kHandCursorHotX});
  EXPECT_EQ(info.yHotspot, DWORD{kHandCursorHotY});
  // GetIconInfo hands back new bitmaps that the caller must delete.
  DeleteObject(info.hbmColor);
  DeleteObject(info.hbmMask);
  DestroyCursor(cursor);

  for (int side : {16, 32}) {
    SCOPED_TRACE(side);
    // Each size is requested separately, and its colour bitmap must come back at exactly that
    // size.
    HICON icon = static_cast<HICON>(LoadImageA(Source(), MAKEINTRESOURCEA(kProgressIcon), IMAGE_ICON, side, side, 0));
    ASSERT_NE(icon, nullptr);
    ASSERT_TRUE(GetIconInfo(icon, &info));
    EXPECT_TRUE(info.fIcon);
    BITMAP colour;
    ASSERT_NE(info.hbmColor, nullptr);
    ASSERT_TRUE(GetObjectA(info.hbmColor, sizeof colour, &colour));
    EXPECT_EQ(colour.bmWidth, side);
    EXPECT_EQ(colour.bmHeight, side);
    DeleteObject(info.hbmColor);
    DeleteObject(info.hbmMask);
    DestroyIcon(icon);
  }
  // Each image of the icon group is an image of its own size, not a scaled copy.
  HRSRC group = FindResourceA(Source(), MAKEINTRESOURCEA(kProgressIcon), reinterpret_cast<LPCSTR>(RT_GROUP_ICON));
  ASSERT_NE(group, nullptr);
  const auto* directory = static_cast<const uint8_t*>(LockResource(LoadResource(Source(), group)));
  // The group header is three 16-bit words, with the count at bytes 4 and 5. Entries are 14 bytes
  // each and begin at byte 6, with the width in their first byte.
  ASSERT_EQ(directory[4] | directory[5] << 8, 2);  // idCount
  EXPECT_EQ(directory[6], 16);                     // first entry's width
  EXPECT_EQ(directory[6 + 14], 32);                // second entry's width
}

TEST(SourceResources, FilePropertiesNameTheSourceAndItsVersion) {
  // The wide prefix makes the joined literal a wide string.
  const wchar_t* path = L"" SNAPSRC_BIN_DIR "/SNAPSRC.DS";
  DWORD ignored = 0;
  const DWORD size = GetFileVersionInfoSizeW(path, &ignored);
  ASSERT_GT(size, 0u);
  std::vector<uint8_t> info(size);
  ASSERT_TRUE(GetFileVersionInfoW(path, 0, size, info.data()));
  VS_FIXEDFILEINFO* fixed = nullptr;
  UINT length = 0;
  ASSERT_TRUE(VerQueryValueW(info.data(), L"\\", reinterpret_cast<void**>(&fixed), &length));
  // The high file-version word holds the major number shifted left 16 bits, joined with the minor
  // number.
  EXPECT_EQ(fixed->dwFileVersionMS, DWORD(kSourceVersionMajor) << 16 | DWORD(kSourceVersionMinor));
  EXPECT_EQ(fixed->dwFileType, DWORD{VFT_DLL});
  const struct {
    const wchar_t* name;
    int string;
  } values[] = {{L"CompanyName", 0}, {L"ProductName", 2}, {L"ProductVersion", 3}};
  for (const auto& value : values) {
    SCOPED_TRACE(value.string);
    wchar_t* text = nullptr;
    const std::wstring query = std::wstring(L"\\StringFileInfo\\040904B0\\") + value.name;
    ASSERT_TRUE(VerQueryValueW(info.data(), query.c_str(), reinterpret_cast<void**>(&text), &length));
    std::string_view want;
    // The expected value of each field is the resource string at the paired index.
    ASSERT_TRUE(FindResourceString(value.string, &want));
    EXPECT_EQ(std::wstring(text), Wide(want));
  }
}

}  // namespace
