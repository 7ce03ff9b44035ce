// snapgrab's command line: any words, any option values. Parsing must end in
// options or a message, never read past a word, and every option it accepts
// must name a transfer it knows.
//
// Input: the words, separated by NUL bytes (the program's name first).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "host_options.h"
#include "nul_separated.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  // Each word its own string, terminated as an argument is.
  std::vector<std::string> words;
  for (std::string_view word : NulSeparatedWords(std::string_view(reinterpret_cast<const char*>(data), size))) {
    words.emplace_back(word);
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
