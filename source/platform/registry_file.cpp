/*
 * Parses the text of a .reg-style settings file to find one named value under one key.
 * FindRegistryValue walks the text line by line and tracks whether the current [key] section
 * matches. It hands the data of each matching value to ParseData, which builds a string or a
 * 32-bit number. Key and value names compare without regard to ASCII case, and when a value
 * appears more than once, the last one that parses wins.
 */
#include "platform/registry_file.h"

#include "platform/ascii_case.h"

namespace {

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

// Reads a "quoted" string with \\ and \" escapes from the front of `s`;
// leaves `s` just past the closing quote.
std::optional<std::string> TakeQuoted(std::string_view& s) {
  // Returns nullopt when s does not start with a quote or when no closing quote follows; s is then
  // left unchanged.
  if (s.empty() || s.front() != '"') return std::nullopt;
  std::string out;
  for (std::size_t i = 1; i < s.size(); ++i) {
    char c = s[i];
    // A backslash takes the next character literally, whatever it is, so "a\"b" yields a"b.
    if (c == '\\' && i + 1 < s.size()) {
      out.push_back(s[++i]);
    } else if (c == '"') {
      s.remove_prefix(i + 1);
      return out;
    } else {
      out.push_back(c);
    }
  }
  return std::nullopt;
}

std::optional<RegistryValue> ParseData(std::string_view data) {
  RegistryValue value;
  if (!data.empty() && data.front() == '"') {
    auto text = TakeQuoted(data);
    // Anything other than blanks after the closing quote rejects the line, so it does not replace
    // an earlier match.
    if (!text || !Trim(data).empty()) return std::nullopt;
    // A string with an embedded NUL cannot be read back whole; treat it as not a string.
    if (text->find('\0') != std::string::npos) return RegistryValue{};
    value.type = RegistryValue::Type::String;
    value.text = std::move(*text);
    return value;
  }
  constexpr std::string_view kDword = "dword:";
  if (data.size() > kDword.size() && EqualIgnoringAsciiCase(data.substr(0, kDword.size()), kDword)) {
    std::string_view hex = data.substr(kDword.size());
    // At most eight hex digits are accepted, so the value always fits in uint32_t; for example,
    // dword:1A gives 26.
    if (hex.size() > 8) return std::nullopt;
    uint32_t n = 0;
    for (char c : hex) {
      int digit;
      if (c >= '0' && c <= '9') digit = c - '0';
      else if (c >= 'a' && c <= 'f') digit = c - 'a' + 10;
      else if (c >= 'A' && c <= 'F') digit = c - 'A' + 10;
      else return std::nullopt;
      n = (n << 4) | static_cast<uint32_t>(digit);
    }
    value.type = RegistryValue::Type::Number;
    value.number = n;
    return value;
  }
  return RegistryValue{};  // hex:, hex(2): and the like: present, but of another type
}

}  // namespace

std::optional<RegistryValue> FindRegistryValue(std::string_view file_text, std::string_view key_path,
                                               std::string_view name) {
  std::optional<RegistryValue> found;
  bool in_key = false;
  while (!file_text.empty()) {
    std::size_t end = file_text.find('\n');
    std::string_view line = Trim(file_text.substr(0, end));
    file_text.remove_prefix(end == std::string_view::npos ? file_text.size() : end + 1);

    if (line.empty() || line.front() == ';') continue;
    if (line.front() == '[') {
      // A line that opens with [ but does not close with ] clears the match, so every value after
      // it is skipped until the next section.
      in_key = line.back() == ']' && EqualIgnoringAsciiCase(line.substr(1, line.size() - 2), key_path);
      continue;
    }
    if (!in_key || line.front() != '"') continue;
    auto value_name = TakeQuoted(line);
    if (!value_name || !EqualIgnoringAsciiCase(*value_name, name)) continue;
    line = Trim(line);
    if (line.empty() || line.front() != '=') continue;
    line.remove_prefix(1);
    if (auto value = ParseData(Trim(line))) found = std::move(value);
  }
  return found;
}
