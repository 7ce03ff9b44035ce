// Environment variables set for one test and put back as they were when it
// ends, also when it fails half-way.
#pragma once

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

class ScopedEnvironment {
 public:
  ScopedEnvironment() = default;
  ~ScopedEnvironment();
  ScopedEnvironment(const ScopedEnvironment&) = delete;
  ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

  void Set(const std::string& name, const std::string& value);
  void Unset(const std::string& name);

  // What `name` was before this scope first changed it (its value now when
  // it never did): what the program was started with, for a test that
  // passes it on.
  std::optional<std::string> Before(const std::string& name) const {
    for (const Saved& saved : saved_) {
      if (saved.name == name) return saved.value;
    }
    const char* value = std::getenv(name.c_str());
    return value != nullptr ? std::optional<std::string>(value) : std::nullopt;
  }

 private:
  void Remember(const std::string& name);

  struct Saved {
    std::string name;
    std::optional<std::string> value;  // nullopt: it was not set
  };
  std::vector<Saved> saved_;
};
