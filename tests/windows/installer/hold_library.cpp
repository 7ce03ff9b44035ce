// Holds a library loaded, as a TWAIN application holds the source it opened,
// until it is ended: hold_library <library>. Says "loaded" once it holds it.
#include <windows.h>

#include <cstdio>

int main(int argc, char** argv) {
  if (argc != 2 || LoadLibraryA(argv[1]) == nullptr) return 1;
  std::printf("loaded\n");
  std::fflush(stdout);
  Sleep(INFINITE);
  return 0;
}
