// snapsrc.conf, the backend's file in SANE's configuration folder. One
// setting a line, '#' starts a comment, lines it does not know are ignored:
//   devices /run/snapsrc     the device directory, unless SNAPSRC_DEVICES is set
#pragma once

#include <string>
#include <string_view>
#include <vector>

struct ScanConfig {
  std::string devices;  // an absolute folder, or empty for the platform's default
};

ScanConfig ParseScanConfig(std::string_view text);

// The folders to look in, first first: those SANE_CONFIG_DIR names
// (colon-separated; a trailing colon adds `default_folder` after them), or
// `default_folder` alone when it is unset or empty.
std::vector<std::string> ScanConfigFolders(const char* sane_config_dir, const std::string& default_folder);

// The first snapsrc.conf found; an empty configuration when there is none.
ScanConfig ReadScanConfig();
