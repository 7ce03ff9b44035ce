# What the Windows build adds to the common settings: the Win32 macros, static
# runtime libraries, GoogleTest built from its sources, and Wine to run the tests.

# SNAPSRC.DS's dialogs, strings and pictures are compiled by windres.
enable_language(RC)

# -std=c++20 does not define WIN32; the TWAIN declarations and Windows' own
# headers test it.
add_compile_definitions(WIN32 _WIN32_WINNT=0x0601 WINVER=0x0601)
# The DLLs and programs need only system DLLs: libstdc++, libgcc and
# winpthread go inside them (with only -static-libgcc -static-libstdc++ the
# result still needs libwinpthread-1.dll).
add_link_options(-static)
# The DLLs a host loads and frees again and again carry dll_unload.cpp, so
# that a load leaves nothing behind once freed: see there.
add_library(snapsrc_dll_unload OBJECT ${CMAKE_CURRENT_LIST_DIR}/dll_unload.cpp)
target_link_options(snapsrc_dll_unload INTERFACE -Wl,--wrap=pthread_once)
# Position-independent code means nothing to PE images.
set(CMAKE_POSITION_INDEPENDENT_CODE OFF)

if(SNAPSRC_TESTS)
  # Debian's googletest source package, built with this toolchain.
  set(SNAPSRC_GOOGLETEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest sources")
  set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  set(gtest_force_shared_crt OFF CACHE BOOL "" FORCE)
  add_subdirectory(${SNAPSRC_GOOGLETEST_SOURCE} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)

  # Every test runs under Wine in a prefix of this build folder. The runner
  # starts that prefix's server and its background programs first, apart from
  # the test's output: started by the test itself they would inherit its pipe,
  # and ctest would wait for them until its timeout.
  set(SNAPSRC_WINEPREFIX ${CMAKE_BINARY_DIR}/wineprefix)
  configure_file(${CMAKE_CURRENT_LIST_DIR}/wine-run.sh.in ${CMAKE_BINARY_DIR}/wine-run @ONLY
    FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_BINARY_DIR}/wine-run)
endif()
