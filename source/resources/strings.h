// The source's string resources, addressed by id + language offset
// (0 English, 2000 Traditional Chinese, 3000 Simplified Chinese). UTF-8.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>

#include "resources/string_ids.h"

constexpr int kLanguageEnglish = 0;
constexpr int kLanguageTraditionalChinese = 2000;
constexpr int kLanguageSimplifiedChinese = 3000;

// Finds a resource; false when the id does not exist.
bool FindResourceString(int id, std::string_view* text);

// Copies the resource into a fixed field of `size` bytes, terminator included,
// cut at a character boundary; returns the bytes copied without the
// terminator, 0 (and an empty field) when the id does not exist.
std::size_t LoadResourceString(int id, char* buffer, std::size_t size);

// The resource cut to at most `max_chars` characters; empty when missing.
std::string ResourceText(int id, std::size_t max_chars);
// The same for a named text in the language of `language_offset`.
inline std::string ResourceText(StringId id, int language_offset, std::size_t max_chars) {
  return ResourceText(StringNumber(id, language_offset), max_chars);
}

// `format` (a text of the table) with its directives "%s" and "%d" replaced,
// in order, by `values`, taken as plain text; "%%" is one "%". A directive
// without a value left is dropped.
std::string FillFormat(std::string_view format, std::initializer_list<std::string> values);

// The longest prefix of `text` that fits `max_bytes` without splitting a character.
std::size_t Utf8PrefixBytes(std::string_view text, std::size_t max_bytes);

// Room the readers give each text, in characters without the terminator.
constexpr std::size_t kButtonTipChars = 79;       // tooltips of buttons 120..127 (110, 112..118)
constexpr std::size_t kPhotoWordChars = 15;       // 111 inside a picture's tooltip
constexpr std::size_t kMessageCaptionChars = 31;  // 118 as a message box caption
constexpr std::size_t kMessageFormatChars = 259;  // 120, 124 and 126, before their values go in
constexpr std::size_t kSavedTextChars = 63;       // 121
constexpr std::size_t kMessageTextChars = 259;    // 122, 123, 125, 127
constexpr std::size_t kPleaseWaitChars = 99;      // 119 in the progress dialog
