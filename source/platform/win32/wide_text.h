// The system's texts are UTF-8; the ANSI ("A") calls would read them in the
// machine's code page and garble every Chinese text. Whatever shows a text
// goes through the wide ("W") calls with this conversion.
#pragma once

#include <string>
#include <string_view>

// UTF-8 to UTF-16; an invalid sequence becomes U+FFFD rather than nothing.
std::wstring WideFromUtf8(std::string_view text);
