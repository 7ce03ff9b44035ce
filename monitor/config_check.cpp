/*
 * Walks a plugwatch.ini text line by line, after dropping a UTF-8 byte order mark, and collects
 * messages about what the monitor cannot use: an unclosed section header, a repeated [usb]
 * section, a line that is neither a header nor key=value, and an unknown key inside the first
 * [usb] section. Blank lines and lines starting with ';' or '#' are skipped. A missing [usb]
 * section gets a message without a line number. Problems past the limit are only counted, then
 * summed in one final line.
 */
#include "monitor/config_check.h"

#include "monitor/ascii_case.h"
#include "monitor/monitor_config.h"
#include "monitor/profile_reader.h"

namespace {

std::string_view Trim(std::string_view text) { return TrimProfileBlanks(text); }

// Keeps a name readable in a message whatever bytes it holds.
std::string Printable(std::string_view text) {
  std::string shown;
  // Bytes below 0x20 become '?' and only the first 40 bytes are shown, so a 50-byte key prints as
  // its first 40 characters followed by "...".
  for (char c : text.substr(0, 40)) shown += static_cast<unsigned char>(c) < 0x20 ? '?' : c;
  return text.size() > 40 ? shown + "..." : shown;
}

}  // namespace

std::vector<std::string> CheckMonitorConfigText(std::string_view file_text, size_t limit) {
  std::vector<std::string> problems;
  size_t more = 0;
  auto report = [&](size_t line, const std::string& what) {
    if (problems.size() < limit) {
      problems.push_back(line == 0 ? what : "line " + std::to_string(line) + ": " + what);
    } else {
      ++more;
    }
  };
  if (file_text.starts_with("\xEF\xBB\xBF")) file_text.remove_prefix(3);
  bool seen_section = false;
  bool in_section = false;
  for (size_t number = 1; !file_text.empty(); ++number) {
    size_t end = file_text.find('\n');
    std::string_view line = Trim(file_text.substr(0, end));
    // A last line without a newline is consumed whole, which ends the loop.
    file_text.remove_prefix(end == std::string_view::npos ? file_text.size() : end + 1);
    if (line.empty() || line.front() == ';' || line.front() == '#') continue;
    if (line.front() == '[') {
      size_t close = line.find(']');
      if (close == std::string_view::npos) report(number, "section name without ']'");
      // Without ']' the name runs to the end of the line, so "[usb" is reported and then still
      // taken as the usb section.
      std::string_view name = Trim(line.substr(1, close == std::string_view::npos ? line.size() - 1 : close - 1));
      // Only the first [usb] is read; a later one is ignored.
      bool usb = EqualIgnoringAsciiCase(name, kMonitorSection);
      if (usb && seen_section) report(number, "a second [usb] section, which is not read");
      // Any later header, usb or not, ends the checked section; keys outside the first [usb] are
      // never checked.
      in_section = usb && !seen_section;
      seen_section = seen_section || usb;
      continue;
    }
    size_t equals = line.find('=');
    if (equals == std::string_view::npos) {
      report(number, "neither [section] nor key=value");
      continue;
    }
    std::string_view key = Trim(line.substr(0, equals));
    if (in_section && !EqualIgnoringAsciiCase(key, kItemKey) && !EqualIgnoringAsciiCase(key, kExecKey)) {
      report(number, "unknown key \"" + Printable(key) + "\" in [usb] (the keys are Item0 and Exec)");
    }
  }
  if (!seen_section) report(0, "no [usb] section");
  // With the default limit of 5 and 8 problems, the result holds 5 messages and then "and 3 more".
  if (more > 0) problems.push_back("and " + std::to_string(more) + " more");
  return problems;
}
