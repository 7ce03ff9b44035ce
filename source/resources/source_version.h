// The source's own version, as its TWAIN identity and its Windows version
// resource state it. Qt-free.
#pragma once

constexpr int kSourceVersionMajor = 1;
constexpr int kSourceVersionMinor = 603;
