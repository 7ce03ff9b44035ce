// ScopedEnvironment on Windows: _putenv_s changes the C runtime's copy and the
// process environment together, so a DLL of this process sees the change too.
#include <cstdlib>

#include "support/scoped_environment.h"

ScopedEnvironment::~ScopedEnvironment() {
  // Newest first, so a variable set twice ends up as it was before the first.
  for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
    _putenv_s(it->name.c_str(), it->value ? it->value->c_str() : "");
  }
}

void ScopedEnvironment::Remember(const std::string& name) {
  const char* value = std::getenv(name.c_str());
  saved_.push_back({name, value != nullptr ? std::optional<std::string>(value) : std::nullopt});
}

void ScopedEnvironment::Set(const std::string& name, const std::string& value) {
  Remember(name);
  _putenv_s(name.c_str(), value.c_str());
}

void ScopedEnvironment::Unset(const std::string& name) {
  Remember(name);
  // An empty value removes the variable.
  _putenv_s(name.c_str(), "");
}
