/*
 * Looks up UTF-8 texts in kResourceStrings by linear search and cuts them to byte or character
 * limits without splitting a character. FillFormat puts values into a table text. An unknown id
 * gives an empty result in every reader.
 */
#include "resources/strings.h"

#include <cstring>

#include "resources/string_table.h"

bool FindResourceString(int id, std::string_view* text) {
  for (const ResourceStringEntry& entry : kResourceStrings) {
    if (entry.id == id) {
      if (text != nullptr) *text = entry.text;
      return true;
    }
  }
  return false;
}

std::size_t Utf8PrefixBytes(std::string_view text, std::size_t max_bytes) {
  if (text.size() <= max_bytes) return text.size();
  std::size_t cut = max_bytes;
  // Step back over continuation bytes so no character is split.
  while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
  return cut;
}

std::size_t LoadResourceString(int id, char* buffer, std::size_t size) {
  if (buffer == nullptr || size == 0) return 0;
  std::string_view text;
  if (!FindResourceString(id, &text)) {
    buffer[0] = '\0';
    return 0;
  }
  // size - 1 keeps room for the terminator; size was checked as nonzero above.
  std::size_t n = Utf8PrefixBytes(text, size - 1);
  std::memcpy(buffer, text.data(), n);
  buffer[n] = '\0';
  return n;
}

std::string FillFormat(std::string_view format, std::initializer_list<std::string> values) {
  std::string text;
  const std::string* next = values.begin();
  for (std::size_t i = 0; i < format.size(); ++i) {
    const char c = format[i];
    // A lone % at the end is copied as it is, and an unknown directive such as %x is kept whole.
    if (c != '%' || i + 1 == format.size()) {
      text += c;
      continue;
    }
    const char directive = format[++i];
    if (directive == 's' || directive == 'd') {
      if (next != values.end()) text += *next++;
    } else {
      text += '%';
      if (directive != '%') text += directive;
    }
  }
  return text;
}

std::string ResourceText(int id, std::size_t max_chars) {
  std::string_view text;
  if (!FindResourceString(id, &text)) return {};
  std::size_t chars = 0;
  std::size_t i = 0;
  for (; i < text.size(); ++i) {
    // Only lead bytes are counted, so the loop stops at the lead byte of character max_chars + 1.
    // Example: "下載" with max_chars 1 keeps 3 bytes.
    if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) {
      if (chars == max_chars) break;
      ++chars;
    }
  }
  return std::string(text.substr(0, i));
}
