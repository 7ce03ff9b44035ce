// A fresh directory under the user's temporary directory.
#include <windows.h>

#include <stdexcept>
#include <string>

#include "support/temp_dir.h"

TempDir::TempDir() {
  char base[MAX_PATH + 1];
  // GetTempPathA gives a path ending in a backslash; a result as large as the buffer means the
  // path did not fit.
  const DWORD length = GetTempPathA(sizeof base, base);
  if (length == 0 || length >= sizeof base) throw std::runtime_error("no temporary directory");
  for (unsigned attempt = 0; attempt < 1000; ++attempt) {
    // The process id and tick count keep names apart, and adding the attempt makes each retry a
    // different name.
    const std::string candidate = std::string(base) + "snapsrc-test-" + std::to_string(GetCurrentProcessId()) +
                                  "-" + std::to_string(GetTickCount() + attempt);
    if (CreateDirectoryA(candidate.c_str(), nullptr)) {
      path_ = candidate;
      return;
    }
    // Only a name already taken is worth retrying; any other failure ends the search.
    if (GetLastError() != ERROR_ALREADY_EXISTS) break;
  }
  throw std::runtime_error("cannot make a temporary directory");
}

std::vector<std::string> TemporaryFolderVariables() { return {"TMP", "TEMP"}; }

std::string NullDevice() { return "NUL"; }
