# Cross build for Windows with Debian's mingw-w64, shared by both
# architectures: the including file sets CMAKE_SYSTEM_PROCESSOR and
# SNAPSRC_WINDOWS_TRIPLE first. The posix thread flavour, because the win32
# flavour has no std::mutex or std::thread.
set(CMAKE_SYSTEM_NAME Windows)

set(CMAKE_C_COMPILER   ${SNAPSRC_WINDOWS_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${SNAPSRC_WINDOWS_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER  ${SNAPSRC_WINDOWS_TRIPLE}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${SNAPSRC_WINDOWS_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
