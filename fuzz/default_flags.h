// A target's own libFuzzer flags, for whoever runs it (CI, the campaign
// script, a person at a shell): put in front of the command line from
// LLVMFuzzerInitialize, which runs before libFuzzer reads its flags, so a flag
// given on the command line still wins.
#pragma once

#include <initializer_list>

inline void PrependFuzzerFlags(int* argc, char*** argv, std::initializer_list<const char*> flags) {
  // Lives as long as the process: libFuzzer keeps pointing into it.
  static char** with_defaults = nullptr;
  if (argc == nullptr || argv == nullptr || *argc < 1 || with_defaults != nullptr) return;
  const int count = *argc + static_cast<int>(flags.size());
  with_defaults = new char*[count + 1];
  int at = 0;
  with_defaults[at++] = (*argv)[0];
  for (const char* flag : flags) with_defaults[at++] = const_cast<char*>(flag);
  for (int i = 1; i < *argc; ++i) with_defaults[at++] = (*argv)[i];
  with_defaults[at] = nullptr;
  *argc = count;
  *argv = with_defaults;
}
