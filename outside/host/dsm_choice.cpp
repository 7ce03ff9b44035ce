/*
 * Picks which DSM library to load: an override first, then the system locations in their listed
 * order, then the program's own copies. The existence test is passed in, so the order can be
 * checked without the file system.
 */
#include "dsm_choice.h"

#include <sys/stat.h>

std::vector<std::string> SystemDsmPaths() {
  return {"/usr/local/lib/libtwaindsm.so.2", "/usr/lib/x86_64-linux-gnu/libtwaindsm.so.2",
          "/usr/lib64/libtwaindsm.so.2", "/usr/lib/libtwaindsm.so.2"};
}

std::vector<std::string> OwnDsmPaths(const std::string& program_dir) {
  return {program_dir + "/libtwaindsm.so.2", program_dir + "/../lib/snapsrc/libtwaindsm.so.2"};
}

std::string ChooseDsm(const std::string& override_path, const std::string& program_dir,
                      const std::function<bool(const std::string&)>& exists) {
  // The override is returned without the existence test, so even a path that does not exist wins.
  if (!override_path.empty()) return override_path;
  for (const std::string& path : SystemDsmPaths()) {
    if (exists(path)) return path;
  }
  for (const std::string& path : OwnDsmPaths(program_dir)) {
    if (exists(path)) return path;
  }
  return {};
}

std::string ChooseDsmOnThisMachine(const std::string& override_path, const std::string& program_dir) {
  return ChooseDsm(override_path, program_dir, [](const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
  });
}
