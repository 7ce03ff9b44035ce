// A folder of a target's own for the files it makes, in TMPDIR (a campaign
// points that at memory), removed with everything in it when the process
// ends.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/directories.h"

// `name` begins the folder's name. Aborts when no folder can be made: the
// target cannot run without one.
inline const std::string& MakeScratchFolder(const char* name) {
  static std::string folder;
  std::string pattern = TemporaryDirectory() + "/" + name + ".XXXXXX";
  if (mkdtemp(pattern.data()) == nullptr) std::abort();
  folder = pattern;
  std::atexit([] {
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
  });
  return folder;
}
