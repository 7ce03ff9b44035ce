/*
 * Sets up one run's sandbox on a TempDir and routes every variable change through env_, so all of
 * them are restored when the sandbox goes. The constructor must run first; the later calls make
 * folders, redirect variables, or read back the log and waits the source produced.
 */
#include "support/sandbox.h"

#include <filesystem>
#include <fstream>
#include <optional>
#include <system_error>

// dir_ is declared before devices_, so the temporary folder's path exists when this initializer
// runs.
Sandbox::Sandbox() : devices_(dir_.File("devices")) {
  std::error_code error;
  // create_directory returns false both on failure and for an existing folder, and either leaves
  // ready_ false.
  ready_ = std::filesystem::create_directory(devices_, error);
  env_.Set("SNAPSRC_DEVICES", devices_);
  env_.Set("SNAPSRC_UNATTENDED", dir_.File("boxes.log"));
  env_.Set("SNAPSRC_REGISTRY", dir_.File("registry.reg"));
}

std::string Sandbox::Folder(const std::string& name) const {
  const std::string path = dir_.File(name);
  std::error_code error;
  // The owner's only, as the sandbox itself.
  if (std::filesystem::create_directory(path, error)) {
    // Only a folder made here is narrowed; one that already existed keeps its mode.
    std::filesystem::permissions(path, std::filesystem::perms::owner_all, error);
  }
  // A plain file of that name fails is_directory, so the result is "".
  return !error && std::filesystem::is_directory(path, error) ? path : std::string();
}

std::string Sandbox::TemporaryFolder(const std::string& name) {
  const std::string path = Folder(name);
  for (const std::string& variable : TemporaryFolderVariables()) env_.Set(variable, path);
  return path;
}

void Sandbox::PassOn(const std::string& name) {
  // Before returns the value from before this sandbox's own Set, so for SNAPSRC_DEVICES it gives
  // the program's original value, not devices_.
  const std::optional<std::string> outside = env_.Before(name);
  if (outside) {
    env_.Set(name, *outside);
  } else {
    env_.Unset(name);
  }
}

void Sandbox::ForCampaign() {
  env_.Set("SNAPSRC_UNATTENDED", NullDevice());
  clock_.clock.keep_waits = false;
}

void Sandbox::WriteRegistry(const std::string& body) const {
  WriteTextFile(dir_.File("registry.reg"), "REGEDIT4\n\n" + body);
}

// Reads the file named in the constructor, so after ForCampaign it stays as it was.
std::vector<std::string> Sandbox::Boxes() const { return ReadUnattendedLog(dir_.File("boxes.log")); }

int Sandbox::Waits(uint32_t ms) const {
  int n = 0;
  // Counts exact matches: waits of 100, 250 and 100 give Waits(100) == 2.
  for (uint32_t w : clock_.clock.waits) n += w == ms;
  return n;
}

std::vector<std::string> ReadUnattendedLog(const std::string& path) {
  std::vector<std::string> lines;
  std::ifstream in(path);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}
