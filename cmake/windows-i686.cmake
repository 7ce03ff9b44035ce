# Cross build for i686 Windows.
set(CMAKE_SYSTEM_PROCESSOR i686)
set(SNAPSRC_WINDOWS_TRIPLE i686-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64-toolchain.cmake)

# SSE arithmetic, not the x87 default: x87 rounds differently, and the files
# the source writes must be byte-identical to the other builds'.
set(CMAKE_C_FLAGS_INIT "-msse2 -mfpmath=sse")
set(CMAKE_CXX_FLAGS_INIT "-msse2 -mfpmath=sse")
