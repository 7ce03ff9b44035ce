// Where the Linux DSM finds the source.
#include "posix/source_search.h"

#include <dirent.h>
#include <dlfcn.h>

#include <cstdlib>
#include <string>

#include "source_library.h"

namespace {

// The first "*.ds" (any letter case when `any_case`) directly in `dir`.
std::string FirstSourceIn(const std::string& dir, bool any_case) {
  DIR* d = opendir(dir.c_str());
  if (d == nullptr) return {};
  std::string found;
  while (dirent* file = readdir(d)) {
    std::string name = file->d_name;
    if (name.size() <= 3) continue;
    std::string suffix = name.substr(name.size() - 3);
    if (suffix == ".ds" || (any_case && suffix == ".DS")) {
      found = dir + "/" + name;
      break;
    }
  }
  closedir(d);
  return found;
}

// The first source in a folder of its own under `root`, as installed sources lie.
std::string FirstInstalledSource(const std::string& root) {
  DIR* dir = opendir(root.c_str());
  if (dir == nullptr) return {};
  std::string found;
  while (dirent* entry = readdir(dir)) {
    if (entry->d_name[0] == '.') continue;
    found = FirstSourceIn(root + "/" + entry->d_name, false);
    if (!found.empty()) break;
  }
  closedir(dir);
  return found;
}

std::string OwnDirectory() {
  Dl_info info{};
  if (dladdr(reinterpret_cast<void*>(&FirstSourceIn), &info) == 0 || info.dli_fname == nullptr) return {};
  std::string path = info.dli_fname;
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}

}  // namespace

std::string FindSourceUnder(const std::string& own_directory, const std::string& installed_root) {
  if (!own_directory.empty()) {
    if (std::string beside = FirstSourceIn(own_directory, true); !beside.empty()) return beside;
    if (std::string installed = FirstInstalledSource(own_directory + "/../twain"); !installed.empty()) return installed;
  }
  return FirstInstalledSource(installed_root);
}

// The source is the file named by TWAINDSM_SOURCE; else the one found from
// this library's own folder or under /usr/local/lib/twain.
std::string FindSource() {
  if (const char* path = std::getenv("TWAINDSM_SOURCE"); path && *path) return path;
  return FindSourceUnder(OwnDirectory(), "/usr/local/lib/twain");
}

