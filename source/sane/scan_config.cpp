/*
 * Finds and reads the backend's configuration file. ScanConfigFolders turns SANE_CONFIG_DIR into
 * an ordered list of folders. ReadScanConfig opens snapsrc.conf in the first folder that has one,
 * reads at most kConfigLimit bytes and passes the text to ParseScanConfig, which keeps only an
 * absolute devices folder.
 */
#include "sane/scan_config.h"

#include <cstdlib>
#include <fstream>
#include <iterator>

namespace {

constexpr char kConfigName[] = "snapsrc.conf";
// A configuration file is a few lines; anything longer is read only this far.
constexpr std::size_t kConfigLimit = 64 * 1024;

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

}  // namespace

ScanConfig ParseScanConfig(std::string_view text) {
  ScanConfig config;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    // The last line may lack a newline; text then becomes empty and the loop ends after that line.
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    line = Trim(line.substr(0, line.find('#')));
    constexpr std::string_view kDevices = "devices";
    // Both the word and a following space or tab are required, so "devicesX /a" and a bare
    // "devices" are skipped; with several valid lines, the last absolute folder wins.
    if (line.substr(0, kDevices.size()) != kDevices || line.size() == kDevices.size()) continue;
    const char separator = line[kDevices.size()];
    if (separator != ' ' && separator != '\t') continue;
    const std::string_view folder = Trim(line.substr(kDevices.size()));
    // A relative folder would depend on where the scanning program was started.
    if (!folder.empty() && folder.front() == '/') config.devices = std::string(folder);
  }
  return config;
}

std::vector<std::string> ScanConfigFolders(const char* sane_config_dir, const std::string& default_folder) {
  if (sane_config_dir == nullptr || *sane_config_dir == '\0') return {default_folder};
  std::vector<std::string> folders;
  std::string_view rest = sane_config_dir;
  // Checked on the whole value before splitting, because empty pieces are dropped: "/a::/b:" gives
  // /a, /b, then the default.
  const bool add_default = rest.back() == ':';
  while (!rest.empty()) {
    const std::size_t colon = rest.find(':');
    const std::string_view folder = rest.substr(0, colon);
    if (!folder.empty()) folders.emplace_back(folder);
    if (colon == std::string_view::npos) break;
    rest.remove_prefix(colon + 1);
  }
  if (add_default) folders.push_back(default_folder);
  return folders;
}

ScanConfig ReadScanConfig() {
  for (const std::string& folder : ScanConfigFolders(std::getenv("SANE_CONFIG_DIR"), SNAPSRC_SANE_CONFIG_DIR)) {
    std::ifstream file(folder + "/" + kConfigName, std::ios::binary);
    if (!file) continue;
    std::string text;
    text.resize(kConfigLimit);
    file.read(text.data(), static_cast<std::streamsize>(text.size()));
    text.resize(static_cast<std::size_t>(file.gcount()));
    // Only the first file that opens is read, even one that is empty or has no devices line; later
    // folders are not consulted.
    return ParseScanConfig(text);
  }
  return {};
}
