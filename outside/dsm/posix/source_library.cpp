// Where the Linux DSM finds the source, and how it loads it.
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

// The source is the file named by TWAINDSM_SOURCE; else one built beside this
// library (a build tree); else one installed under the tree this library is
// installed in (<prefix>/lib/snapsrc/ -> <prefix>/lib/twain/); else the first
// under /usr/local/lib/twain/<name>/.
std::string FindSource() {
  if (const char* path = std::getenv("TWAINDSM_SOURCE"); path && *path) return path;
  const std::string own = OwnDirectory();
  if (!own.empty()) {
    if (std::string beside = FirstSourceIn(own, true); !beside.empty()) return beside;
    if (std::string installed = FirstInstalledSource(own + "/../twain"); !installed.empty()) return installed;
  }
  return FirstInstalledSource("/usr/local/lib/twain");
}

void* LoadSourceLibrary(const std::string& path) { return dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL); }

DSENTRYPROC FindSourceEntry(void* library) { return reinterpret_cast<DSENTRYPROC>(dlsym(library, "DS_Entry")); }

void UnloadSourceLibrary(void* library) { dlclose(library); }
