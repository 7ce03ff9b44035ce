// Inputs made of words, as a command line or a list of names is: the words
// are separated by NUL bytes, and an input without one is a single word.
#pragma once

#include <algorithm>
#include <string_view>
#include <vector>

inline std::vector<std::string_view> NulSeparatedWords(std::string_view text) {
  std::vector<std::string_view> words;
  for (std::size_t at = 0; at <= text.size();) {
    const std::size_t end = std::min(text.find('\0', at), text.size());
    words.push_back(text.substr(at, end - at));
    at = end + 1;
  }
  return words;
}
