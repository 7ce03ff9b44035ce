// snapsrc_rcgen <file.rc>: writes the Windows resource script of SNAPSRC.DS
// from the source's tables.
#include <cstdio>

#include "resource_script.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <file.rc>\n", argv[0]);
    return 2;
  }
  const std::string script = BuildResourceScript();
  std::FILE* file = std::fopen(argv[1], "wb");
  if (file == nullptr) {
    std::perror(argv[1]);
    return 1;
  }
  const bool written = std::fwrite(script.data(), 1, script.size(), file) == script.size();
  if (std::fclose(file) != 0 || !written) {
    std::fprintf(stderr, "cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
