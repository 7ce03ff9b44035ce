#include "resource_script.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "resources/artwork_table.h"
#include "resources/source_version.h"
#include "resources/string_table.h"
#include "resources/strings.h"
#include "windows_art_files.h"

namespace {

// ---- text ------------------------------------------------------------------

// The next code point of `text` from `at`; a broken sequence yields U+FFFD
// for its first byte.
uint32_t NextCodePoint(std::string_view text, std::size_t* at) {
  const auto byte = [&](std::size_t i) { return static_cast<uint8_t>(text[i]); };
  const uint8_t lead = byte(*at);
  const std::size_t length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
  if (length == 0 || *at + length > text.size()) {
    ++*at;
    return 0xFFFD;
  }
  uint32_t code = length == 1 ? lead : lead & (0x7F >> length);
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(*at + i) & 0xC0) != 0x80) {
      ++*at;
      return 0xFFFD;
    }
    code = code << 6 | (byte(*at + i) & 0x3F);
  }
  *at += length;
  return code;
}

bool IsPrintableAscii(uint32_t c) { return c >= 0x20 && c < 0x7F; }

// Plain "..." holds printable ASCII and the escaped line breaks and tabs.
bool NeedsWideString(std::string_view text) {
  for (char c : text) {
    if (!IsPrintableAscii(static_cast<uint8_t>(c)) && c != '\n' && c != '\r' && c != '\t') return true;
  }
  return false;
}

bool IsHexDigit(uint32_t c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

std::string HexUnit(uint32_t unit) {
  char escaped[8];
  std::snprintf(escaped, sizeof escaped, "\\x%04x", static_cast<unsigned>(unit & 0xFFFF));
  return escaped;
}

// ---- layout ----------------------------------------------------------------

// The unit value whose scaling (through DialogToPixels, on the axis `pick`
// reads) lands on `pixels`, else the closest one.
template <typename Pick>
int UnitsFor(int pixels, int guess, DialogBaseUnits units, Pick pick) {
  int best = guess;
  int best_miss = -1;
  for (int value = guess - 2; value <= guess + 2; ++value) {
    const int miss = std::abs(pick(DialogToPixels({value, value, value, value}, units)) - pixels);
    if (best_miss < 0 || miss < best_miss) {
      best = value;
      best_miss = miss;
    }
  }
  return best;
}

// ---- the script ------------------------------------------------------------

// Dialog font per language: the classic dialog font in English, the Chinese
// system fonts with their character sets in Chinese.
struct DialogFont {
  int points;
  const char* face;
  int charset;
};
constexpr DialogFont kDialogFonts[] = {
    {8, "MS Sans Serif", 1},  // DEFAULT_CHARSET
    {9, "PMingLiU", 136},     // CHINESEBIG5_CHARSET
    {9, "SimSun", 134},       // GB2312_CHARSET
};

// The frame of each window: the main window is a caption-less pop-up of its
// own in the task bar, the adjustment dialog a captioned modal dialog with a
// close box, the progress dialog a pop-up with a thin frame.
struct DialogFrame {
  int id;
  const char* style;
  const char* extended_style;
};
constexpr DialogFrame kDialogFrames[] = {
    {kMainWindowTemplate, "WS_POPUP | WS_VISIBLE", "WS_EX_APPWINDOW"},
    {kAdjustDialogTemplate, "DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU", nullptr},
    {kProgressDialogTemplate, "DS_MODALFRAME | WS_POPUP", nullptr},
};

const DialogFrame& FrameOf(const DialogTemplate& dialog) {
  for (const DialogFrame& frame : kDialogFrames) {
    if (frame.id == dialog.id) return frame;
  }
  std::abort();  // a template without a frame is a fault of this table
}

// Window class and style bits that make each kind of control.
struct ControlClass {
  const char* window_class;
  const char* style;
};

ControlClass ClassOf(const DialogControl& control) {
  switch (control.kind) {
    case ControlKind::kCell: return {"Static", "SS_OWNERDRAW | SS_NOTIFY"};
    case ControlKind::kPictureButton: return {"Button", "BS_OWNERDRAW"};
    case ControlKind::kLabel:
      return {"Static", control.centred ? "SS_CENTER | SS_CENTERIMAGE | SS_NOPREFIX" : "SS_LEFT | SS_CENTERIMAGE | SS_NOPREFIX"};
    case ControlKind::kGroupBox: return {"Button", "BS_GROUPBOX"};
    case ControlKind::kSlider: return {"msctls_trackbar32", "TBS_HORZ | TBS_BOTH | TBS_NOTICKS | WS_TABSTOP"};
    case ControlKind::kCheckBox: return {"Button", "BS_AUTOCHECKBOX | WS_TABSTOP"};
    case ControlKind::kRadioButton: return {"Button", "BS_AUTORADIOBUTTON | WS_TABSTOP"};
    case ControlKind::kStripButton: return {"Button", "BS_OWNERDRAW | WS_TABSTOP"};
    case ControlKind::kEtchedFrame: return {"Static", "SS_ETCHEDFRAME"};
    case ControlKind::kIcon: return {"Static", "SS_ICON"};
    case ControlKind::kProgressBar: return {"msctls_progress32", "PBS_SMOOTH"};
  }
  std::abort();
}

std::string Number(int value) { return std::to_string(value); }

ControlRect TemplateUnits(const DialogTemplate& dialog, const ControlRect& rect) {
  return dialog.dialog_units ? rect : PixelsToDialogUnits(rect, kDefaultBaseUnits);
}

std::string Rect(const ControlRect& r) {
  return Number(r.left) + ", " + Number(r.top) + ", " + Number(r.width) + ", " + Number(r.height);
}

// A run of radio buttons is one group: its first button opens it and the
// control after its last one opens the next.
bool OpensGroup(std::span<const DialogControl> controls, std::size_t i) {
  const bool radio = controls[i].kind == ControlKind::kRadioButton;
  const bool after_radio = i > 0 && controls[i - 1].kind == ControlKind::kRadioButton;
  return radio != after_radio;
}

std::string ControlLine(const DialogTemplate& dialog, std::size_t i, int language_offset) {
  const DialogControl& control = dialog.controls[i];
  const ControlClass made = ClassOf(control);
  // The icon control names its icon by resource number.
  const std::string text =
      control.kind == ControlKind::kIcon ? Number(control.bitmap) : ScriptString(ControlText(control, language_offset));
  std::string style = std::string("WS_CHILD | WS_VISIBLE | ") + made.style;
  if (!control.enabled) style += " | WS_DISABLED";
  if (OpensGroup(dialog.controls, i)) style += " | WS_GROUP";
  return "    CONTROL " + text + ", " + Number(control.id) + ", \"" + made.window_class + "\", " + style + ", " +
         Rect(TemplateUnits(dialog, control.rect)) + "\n";
}

std::string Dialog(const DialogTemplate& dialog, int language_offset) {
  const DialogFrame& frame = FrameOf(dialog);
  const DialogFont& font = kDialogFonts[LanguageIndex(language_offset)];
  const ControlRect size = TemplateUnits(dialog, {0, 0, dialog.width, dialog.height});
  std::string rc = Number(dialog.id + language_offset) + " DIALOGEX 0, 0, " + Number(size.width) + ", " +
                   Number(size.height) + "\n";
  rc += std::string("STYLE ") + frame.style + "\n";
  if (frame.extended_style != nullptr) rc += std::string("EXSTYLE ") + frame.extended_style + "\n";
  const std::string_view title = DialogTitle(dialog, language_offset);
  if (!title.empty()) rc += "CAPTION " + ScriptString(title) + "\n";
  rc += "FONT " + Number(font.points) + ", \"" + font.face + "\", 400, 0, " + Number(font.charset) + "\n";
  rc += "BEGIN\n";
  for (std::size_t i = 0; i < dialog.controls.size(); ++i) rc += ControlLine(dialog, i, language_offset);
  rc += "END\n\n";
  return rc;
}

std::string Artwork() {
  std::string rc;
  for (const ArtworkEntry& entry : kArtwork) {
    const WindowsArtKind kind = WindowsArtKindOf(entry);
    const char* keyword = kind == WindowsArtKind::kCursor ? "CURSOR" : kind == WindowsArtKind::kIcon ? "ICON" : "BITMAP";
    rc += Number(entry.id) + " " + keyword + " \"" + WindowsArtFile(entry) + "\"\n";
  }
  return rc + "\n";
}

std::string Identity(StringId id) {
  std::string_view text;
  return FindResourceString(StringNumber(id, kLanguageEnglish), &text) ? ScriptString(text) : "\"\"";
}

// What Windows shows in the file's properties: the source's identity.
std::string VersionInfo() {
  const std::string numbers = Number(kSourceVersionMajor) + "," + Number(kSourceVersionMinor) + ",0,0";
  const std::string dotted = "\"" + Number(kSourceVersionMajor) + "." + Number(kSourceVersionMinor) + "\"";
  return "VS_VERSION_INFO VERSIONINFO\n"
         "FILEVERSION " + numbers + "\n"
         "PRODUCTVERSION " + numbers + "\n"
         "FILEOS VOS_NT_WINDOWS32\n"
         "FILETYPE VFT_DLL\n"
         "BEGIN\n"
         "    BLOCK \"StringFileInfo\"\n"
         "    BEGIN\n"
         "        BLOCK \"040904B0\"\n"
         "        BEGIN\n"
         "            VALUE \"CompanyName\", " + Identity(StringId::kManufacturer) + "\n"
         "            VALUE \"FileDescription\", " + Identity(StringId::kProductName) + "\n"
         "            VALUE \"FileVersion\", " + dotted + "\n"
         "            VALUE \"InternalName\", \"SNAPSRC\"\n"
         "            VALUE \"OriginalFilename\", \"SNAPSRC.DS\"\n"
         "            VALUE \"ProductName\", " + Identity(StringId::kProductName) + "\n"
         "            VALUE \"ProductVersion\", " + Identity(StringId::kVersionInfo) + "\n"
         "        END\n"
         "    END\n"
         "    BLOCK \"VarFileInfo\"\n"
         "    BEGIN\n"
         "        VALUE \"Translation\", 0x409, 1200\n"
         "    END\n"
         "END\n\n";
}

std::string Strings() {
  std::string rc = "STRINGTABLE\nBEGIN\n";
  for (const ResourceStringEntry& entry : kResourceStrings) {
    rc += "    " + Number(entry.id) + ", " + ScriptString(entry.text) + "\n";
  }
  return rc + "END\n";
}

}  // namespace

std::string ScriptString(std::string_view utf8) {
  const bool wide = NeedsWideString(utf8);
  std::string out = wide ? "L\"" : "\"";
  bool after_escape = false;
  for (std::size_t at = 0; at < utf8.size();) {
    const uint32_t code = NextCodePoint(utf8, &at);
    const bool escaped_before = after_escape;
    after_escape = false;
    if (code == '"') {
      out += "\"\"";
    } else if (code == '\\') {
      out += "\\\\";
    } else if (code == '\n') {
      out += "\\n";
    } else if (code == '\r') {
      out += "\\r";
    } else if (code == '\t') {
      out += "\\t";
    } else if (IsPrintableAscii(code) && !(escaped_before && IsHexDigit(code))) {
      out += static_cast<char>(code);
    } else {
      if (code > 0xFFFF) {
        out += HexUnit(0xD800 + ((code - 0x10000) >> 10)) + HexUnit(0xDC00 + ((code - 0x10000) & 0x3FF));
      } else {
        out += HexUnit(code);
      }
      after_escape = true;
    }
  }
  return out + "\"";
}

ControlRect PixelsToDialogUnits(const ControlRect& pixels, DialogBaseUnits units) {
  const auto across = [&](int value, auto pick) { return UnitsFor(value, value * 4 / units.x, units, pick); };
  const auto down = [&](int value, auto pick) { return UnitsFor(value, value * 8 / units.y, units, pick); };
  return {across(pixels.left, [](const ControlRect& r) { return r.left; }),
          down(pixels.top, [](const ControlRect& r) { return r.top; }),
          across(pixels.width, [](const ControlRect& r) { return r.width; }),
          down(pixels.height, [](const ControlRect& r) { return r.height; })};
}

std::string BuildResourceScript() {
  std::string rc =
      "// SNAPSRC.DS's resources, written by snapsrc_rcgen from the tables in source/resources\n"
      "// (dialog_templates.h, string_table.h, artwork_table.h). Do not edit: change the tables,\n"
      "// then `cmake --build build --target regenerate_resources`.\n"
      "#include <windows.h>\n"
      "#include <commctrl.h>\n"
      "\n"
      "LANGUAGE LANG_NEUTRAL, SUBLANG_NEUTRAL\n"
      "\n";
  rc += Artwork();
  for (const DialogTemplate& dialog : kDialogTemplates) {
    for (int offset : {kLanguageEnglish, kLanguageTraditionalChinese, kLanguageSimplifiedChinese}) {
      if (offset != kLanguageEnglish && !dialog.per_language) continue;
      rc += Dialog(dialog, offset);
    }
  }
  return rc + VersionInfo() + Strings();
}
