// What a preview writer sets up before it opens a window: the sandbox (a
// private camera folder and picture store, no settings, the message boxes
// logged instead of waiting on anyone, and the virtual clock) and the virtual
// camera served in its device folder.
#pragma once

#include <cstdio>
#include <string>

#include "simcam.h"
#include "support/sandbox.h"

class PreviewScratch : public Sandbox {
 public:
  // `tool` names every complaint.
  explicit PreviewScratch(const char* tool) : tool_(tool) { made_ = ready() && !TemporaryFolder().empty(); }

  bool made() const { return made_; }

  bool Serve(SimCamServer& camera) const {
    std::string error;
    if (camera.Start(devices() + "/cam0", &error)) return true;
    std::fprintf(stderr, "%s: %s\n", tool_.c_str(), error.c_str());
    return false;
  }

 private:
  std::string tool_;
  bool made_ = false;
};
