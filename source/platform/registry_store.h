// The machine-wide settings store the settings are read from: on Windows the
// registry itself, on Linux the registry file (registry_file.h). Every read is
// fresh, so an administrator's change takes effect at the next read.
#pragma once

#include <optional>
#include <string_view>

#include "platform/registry_file.h"

// The value `name` under `key_path` ("HKEY_LOCAL_MACHINE\SOFTWARE\KX3300");
// nullopt when the store, the key or the value is missing.
std::optional<RegistryValue> ReadRegistryValue(std::string_view key_path, std::string_view name);
