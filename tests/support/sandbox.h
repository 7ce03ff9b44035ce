// One run's private world, for tests, benchmarks and fuzz targets alike: a
// temporary folder with an empty device folder in it, the unattended log and
// the settings file the source reads from there, the virtual clock, and the
// environment put back as it was when the sandbox goes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "support/scoped_environment.h"
#include "support/temp_dir.h"
#include "support/virtual_clock.h"

class Sandbox {
 public:
  Sandbox();
  Sandbox(const Sandbox&) = delete;
  Sandbox& operator=(const Sandbox&) = delete;

  // False when the device folder could not be made.
  bool ready() const { return ready_; }

  const std::string& path() const { return dir_.path(); }
  std::string File(const std::string& name) const { return dir_.File(name); }
  const std::string& devices() const { return devices_; }
  ScopedEnvironment& env() { return env_; }
  VirtualClock& clock() { return clock_.clock; }

  // Makes the folder `name` in the sandbox (unless it is there) and returns
  // its path; "" when it could not be made.
  std::string Folder(const std::string& name) const;
  // Makes `name` the user's temporary folder, where the source keeps its
  // picture store, and returns its path.
  std::string TemporaryFolder(const std::string& name = "tmp");

  // Gives the program's `name` as it was started (set or not) to what runs
  // in the sandbox, instead of the sandbox's own: a camera served from
  // outside the program, or none at all.
  void PassOn(const std::string& name);

  // For a fuzz campaign's millions of inputs: the boxes go to the null
  // device and the clock keeps no waits, so neither grows with the campaign.
  void ForCampaign();

  // Writes the settings file: REGEDIT4, then `body`.
  void WriteRegistry(const std::string& body) const;
  // The message boxes shown so far, one "caption<TAB>text<TAB>buttons<TAB>answer" each.
  std::vector<std::string> Boxes() const;
  // How often the source waited `ms` milliseconds.
  int Waits(uint32_t ms) const;

 protected:
  TempDir dir_;
  ScopedEnvironment env_;
  std::string devices_;
  ScopedVirtualClock clock_;

 private:
  bool ready_ = false;
};

// The lines of an unattended log; none when there is no log.
std::vector<std::string> ReadUnattendedLog(const std::string& path);
