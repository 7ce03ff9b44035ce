/*
 * Reads one settings value afresh on each call. The file is named by SNAPSRC_REGISTRY when it is
 * set and non-empty, and by a fixed default path otherwise. The whole file is loaded and handed to
 * FindRegistryValue.
 */
#include "platform/registry_file.h"

#include <cstdlib>
#include <fstream>

namespace {

// A settings file is a few hundred bytes; anything far larger is not ours.
constexpr std::size_t kMaxFileBytes = 1 << 20;

}  // namespace

std::string RegistryFilePath() {
  const char* path = std::getenv("SNAPSRC_REGISTRY");
  return path && *path ? path : "/etc/snapsrc/registry.reg";
}

std::optional<RegistryValue> ReadRegistryValue(std::string_view key_path, std::string_view name) {
  std::ifstream file(RegistryFilePath(), std::ios::binary | std::ios::ate);
  if (!file) return std::nullopt;
  const std::streamoff size = file.tellg();
  // A file over 1 MiB, or one whose size cannot be told, reads as if it were missing.
  if (size < 0 || static_cast<std::size_t>(size) > kMaxFileBytes) return std::nullopt;
  std::string text(static_cast<std::size_t>(size), '\0');
  file.seekg(0);
  file.read(text.data(), size);
  text.resize(static_cast<std::size_t>(file.gcount()));
  return FindRegistryValue(text, key_path, name);
}
