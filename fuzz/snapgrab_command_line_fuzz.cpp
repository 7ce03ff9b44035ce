// snapgrab's command line: any words, any option values. Parsing must end in
// options or a message, never read past a word, and every option it accepts
// must name a transfer it knows.
//
// Input: the words, separated by NUL bytes (the program's name first).
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "host_options.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::vector<std::string> words;
  for (std::size_t at = 0; at <= text.size();) {
    const std::size_t end = std::min(text.find('\0', at), text.size());
    words.push_back(text.substr(at, end - at));
    at = end + 1;
  }
  std::vector<const char*> argv;
  for (const std::string& word : words) argv.push_back(word.c_str());
  argv.push_back(nullptr);

  HostOptions options;
  std::string error;
  if (ParseHostCommandLine(static_cast<int>(words.size()), argv.data(), options, &error)) {
    if (XferMechanismName(options.xfer) == nullptr) std::abort();
  } else if (error.empty()) {
    std::abort();
  }
  return 0;
}
