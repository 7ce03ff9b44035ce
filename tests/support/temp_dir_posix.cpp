/*
 * Makes the TempDir on POSIX and names TMPDIR and /dev/null for it.
 */
#include <cstdlib>
#include <filesystem>
#include <stdexcept>

#include "support/temp_dir.h"

TempDir::TempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "snapsrc-test-XXXXXX").string();
  // mkdtemp fills in the Xs in place, creating a folder only the owner can enter.
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

std::vector<std::string> TemporaryFolderVariables() { return {"TMPDIR"}; }

std::string NullDevice() { return "/dev/null"; }
