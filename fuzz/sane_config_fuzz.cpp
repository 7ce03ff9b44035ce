// Any snapsrc.conf text and any SANE_CONFIG_DIR value: the backend's
// configuration must parse without reading outside its input.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "sane/scan_config.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const ScanConfig config = ParseScanConfig(text);
  if (!config.devices.empty() && config.devices.front() != '/') std::abort();
  // The same bytes, up to their first NUL, as the folder list.
  const std::string folders(text.substr(0, text.find('\0')));
  for (const std::string& folder : ScanConfigFolders(folders.c_str(), "/etc/sane.d")) {
    if (folder.empty()) std::abort();
  }
  return 0;
}
