// The built source and its imaging library put where a Windows DSM looks for
// sources (%WINDIR%\twain_32 or twain_64, a folder of their own), for the
// tests that reach the source through our DSM as a host does.
#pragma once

#include <gtest/gtest.h>
#include <windows.h>

#include <string>

constexpr const char* kTwainFolder = sizeof(void*) == 8 ? "twain_64" : "twain_32";
constexpr const char* kDsmName = sizeof(void*) == 8 ? "TWAINDSM.DLL" : "TWAIN_32.DLL";

inline void InstallSource() {
  char windows[MAX_PATH];
  ASSERT_GT(GetWindowsDirectoryA(windows, sizeof windows), 0u);
  const std::string folder = std::string(windows) + "\\" + kTwainFolder;
  CreateDirectoryA(folder.c_str(), nullptr);
  CreateDirectoryA((folder + "\\snapsrc").c_str(), nullptr);
  for (const char* file : {"SNAPSRC.DS", "KX3300_IP.DLL"}) {
    const std::string from = std::string(SNAPSRC_BIN_DIR) + "/" + file;
    const std::string to = folder + "\\snapsrc\\" + file;
    ASSERT_TRUE(CopyFileA(from.c_str(), to.c_str(), FALSE)) << to << ": error " << GetLastError();
  }
}
