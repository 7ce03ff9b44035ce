// Every Windows test program starts here: the built DSM, and no box that
// waits for a person (a crash goes back to the test runner as a failed exit).
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdlib>

int main(int argc, char** argv) {
  SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX | SEM_NOOPENFILEERRORBOX);
  _putenv_s("SNAPSRC_DSM", sizeof(void*) == 8 ? SNAPSRC_BIN_DIR "/TWAINDSM.DLL" : SNAPSRC_BIN_DIR "/TWAIN_32.DLL");
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
