#include "support/sandbox.h"

#include <filesystem>
#include <fstream>
#include <system_error>

Sandbox::Sandbox() : devices_(dir_.File("devices")) {
  std::error_code error;
  ready_ = std::filesystem::create_directory(devices_, error);
  env_.Set("SNAPSRC_DEVICES", devices_);
  env_.Set("SNAPSRC_UNATTENDED", dir_.File("boxes.log"));
  env_.Set("SNAPSRC_REGISTRY", dir_.File("registry.reg"));
}

void Sandbox::WriteRegistry(const std::string& body) const {
  WriteTextFile(dir_.File("registry.reg"), "REGEDIT4\n\n" + body);
}

std::vector<std::string> Sandbox::Boxes() const { return ReadUnattendedLog(dir_.File("boxes.log")); }

int Sandbox::Waits(uint32_t ms) const {
  int n = 0;
  for (uint32_t w : clock_.clock.waits) n += w == ms;
  return n;
}

std::vector<std::string> ReadUnattendedLog(const std::string& path) {
  std::vector<std::string> lines;
  std::ifstream in(path);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}
