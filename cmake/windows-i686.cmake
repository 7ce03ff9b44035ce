# Cross build for i686 Windows with Debian's mingw-w64 (posix thread flavour:
# the win32 flavour has no std::mutex or std::thread).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR i686)
set(SNAPSRC_WINDOWS_TRIPLE i686-w64-mingw32)

set(CMAKE_C_COMPILER   ${SNAPSRC_WINDOWS_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${SNAPSRC_WINDOWS_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER  ${SNAPSRC_WINDOWS_TRIPLE}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${SNAPSRC_WINDOWS_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# SSE arithmetic, not the x87 default: x87 rounds differently, and the files
# the source writes must be byte-identical to the other builds'.
set(CMAKE_C_FLAGS_INIT "-msse2 -mfpmath=sse")
set(CMAKE_CXX_FLAGS_INIT "-msse2 -mfpmath=sse")
