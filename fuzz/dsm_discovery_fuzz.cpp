// Our DSM's search for its source among any files and folders: names of any
// bytes and letter case, files where folders are expected and folders where
// files are, in the DSM's own folder, its installed tree and the system's.
// What it finds must be a ".ds" that is there, in a place the search rules
// name, and a source beside the DSM must win.
//
// Input: NUL-separated entries. An entry's first byte says where (its value
// modulo 3: beside the DSM, the installed tree's twain folder, the system's
// folder) and, from bit 2, whether it is a folder; the rest is its name,
// "folder/name" for one inside a folder of its own.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include "default_flags.h"
#include "nul_separated.h"
#include "posix/source_search.h"
#include "scratch_folder.h"

namespace {

std::string scratch;

bool EndsWith(std::string_view text, std::string_view end) {
  return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

// A name the file system takes as one entry of a folder.
bool UsableName(std::string_view name) {
  return !name.empty() && name.size() < 200 && name != "." && name != ".." && name.find('/') == std::string_view::npos &&
         name.find('\0') == std::string_view::npos;
}

void Make(const std::string& path, bool folder) {
  if (folder) {
    mkdir(path.c_str(), 0700);
  } else if (int fd = creat(path.c_str(), 0600); fd >= 0) {
    close(fd);
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  PrependFuzzerFlags(argc, argv, {"-max_len=512"});
  scratch = MakeScratchFolder("dsm_discovery_fuzz");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const std::string own = scratch + "/lib/snapsrc";
  const std::string installed = own + "/../twain";
  const std::string system = scratch + "/system";
  const std::string places[] = {own, scratch + "/lib/twain", system};
  for (const std::string& place : places) std::filesystem::create_directories(place);

  bool source_beside = false;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  for (std::string_view entry : NulSeparatedWords(text)) {
    if (entry.size() < 2) continue;
    const uint8_t how = static_cast<uint8_t>(entry[0]);
    const std::string& place = places[how % 3];
    const bool folder = (how & 4) != 0;
    const std::string_view name = entry.substr(1);
    const std::size_t slash = name.find('/');
    if (slash == std::string_view::npos) {
      if (!UsableName(name)) continue;
      Make(place + "/" + std::string(name), folder);
      if (&place == &places[0] && !folder && name.size() > 3 && (EndsWith(name, ".ds") || EndsWith(name, ".DS"))) {
        source_beside = true;
      }
    } else {
      const std::string_view parent = name.substr(0, slash);
      const std::string_view child = name.substr(slash + 1);
      if (!UsableName(parent) || !UsableName(child)) continue;
      Make(place + "/" + std::string(parent), true);
      Make(place + "/" + std::string(parent) + "/" + std::string(child), folder);
    }
  }

  const std::string found = FindSourceUnder(own, system);
  if (!found.empty()) {
    struct stat info;
    if (lstat(found.c_str(), &info) != 0) std::abort();  // found what is not there
    const std::string_view rest(found);
    const bool beside = rest.substr(0, own.size() + 1) == own + "/" &&
                        rest.find('/', own.size() + 1) == std::string_view::npos &&
                        (EndsWith(rest, ".ds") || EndsWith(rest, ".DS"));
    const auto in_folder_under = [&](const std::string& root) {
      if (rest.substr(0, root.size() + 1) != root + "/" || !EndsWith(rest, ".ds")) return false;
      const std::size_t folder_end = rest.find('/', root.size() + 1);
      return folder_end != std::string_view::npos && rest.find('/', folder_end + 1) == std::string_view::npos &&
             rest[root.size() + 1] != '.';
    };
    if (!beside && !in_folder_under(installed) && !in_folder_under(system)) std::abort();
    if (source_beside && !beside) std::abort();  // the one beside the DSM comes first
  } else if (source_beside) {
    std::abort();
  }

  for (const std::string& place : places) {
    std::error_code ignored;
    std::filesystem::remove_all(place, ignored);
  }
  return 0;
}
