/*
 * Builds the launcher's failure message box in one of three languages chosen from a Windows
 * language id, and the escaped one-line record written for it in unattended runs.
 */
#include "launcher_failure.h"

namespace {

constexpr std::uint16_t kChinese = 0x04;
constexpr std::uint16_t kTaiwan = 1;

std::string Escaped(std::string_view field) {
  std::string out;
  for (char c : field) {
    switch (c) {
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default: out.push_back(c);
    }
  }
  return out;
}

}  // namespace

LauncherFailureBox LauncherFailure(std::uint16_t lang_id, std::string_view detail) {
  // The low 10 bits are the primary language and the rest the sublanguage: 0x0404 gives 4 and 1,
  // Traditional; 0x0804 gives 4 and 2, Simplified.
  const bool chinese = (lang_id & 0x3FF) == kChinese;
  const bool traditional = chinese && (lang_id >> 10) == kTaiwan;
  std::string text;
  if (traditional) {
    text = "KiddoSnap 無法開啟數位相機的 TWAIN 來源,相機視窗無法顯示。\n\n請重新安裝 KiddoSnap 後再試一次。";
  } else if (chinese) {
    text = "KiddoSnap 无法打开数码相机的 TWAIN 源,相机窗口无法显示。\n\n请重新安装 KiddoSnap 后再试一次。";
  } else {
    text = "KiddoSnap cannot open the camera's TWAIN source, so the camera's window cannot come up.\n\n"
           "Please install KiddoSnap again, then try again.";
  }
  if (!detail.empty()) text += "\n\n(" + std::string(detail) + ")";
  return {"KiddoSnap", text};
}

std::string UnattendedOkRecord(const LauncherFailureBox& box) {
  // Escaping keeps each record on one line with exactly four tab-separated fields.
  return Escaped(box.caption) + '\t' + Escaped(box.text) + "\tOK\tOK\n";
}
