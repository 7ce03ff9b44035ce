// Environment variables set for one test and put back as they were when it
// ends, also when it fails half-way.
#pragma once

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

 private:
  void Remember(const std::string& name);

  struct Saved {
    std::string name;
    std::optional<std::string> value;  // nullopt: it was not set
  };
  std::vector<Saved> saved_;
};
