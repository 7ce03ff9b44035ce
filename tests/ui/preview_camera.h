// What a preview writer sets up before it opens a window: a private camera
// folder and picture store, no settings and no message box waiting on anyone,
// and the virtual camera served in that folder. The waits go through the
// virtual clock the writer installs itself.
#pragma once

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "simcam.h"

class PreviewScratch {
 public:
  // `tool` names the folder and every complaint.
  explicit PreviewScratch(const char* tool) : tool_(tool), path_(std::string("/tmp/") + tool + "-XXXXXX") {
    made_ = mkdtemp(path_.data()) != nullptr;
    if (!made_) return;
    devices_ = path_ + "/devices";
    mkdir(devices_.c_str(), 0700);
    setenv("SNAPSRC_DEVICES", devices_.c_str(), 1);
    setenv("TMPDIR", path_.c_str(), 1);
    setenv("SNAPSRC_REGISTRY", (path_ + "/none.reg").c_str(), 1);
    setenv("SNAPSRC_UNATTENDED", "/dev/null", 1);
  }

  bool made() const { return made_; }
  const std::string& path() const { return path_; }

  bool Serve(SimCamServer& camera) const {
    std::string error;
    if (camera.Start(devices_ + "/cam0", &error)) return true;
    std::fprintf(stderr, "%s: %s\n", tool_.c_str(), error.c_str());
    return false;
  }

  // Once the camera has stopped.
  void Remove() const {
    rmdir(devices_.c_str());
    rmdir(path_.c_str());
  }

 private:
  std::string tool_;
  std::string path_;
  std::string devices_;
  bool made_ = false;
};
