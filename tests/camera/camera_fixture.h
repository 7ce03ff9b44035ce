// A sandbox with virtual cameras served from this process in its device
// folder: the real channel talks to real sockets, and nothing sleeps.
#pragma once

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "camera/camera_channel.h"
#include "camera/camera_commands.h"
#include "camera/picture_table.h"
#include "camera/camera_process_state.h"
#include "camera/settings.h"
#include "platform/platform_process_state.h"
#include "resources/language_state.h"
#include "resources/resources_process_state.h"
#include "simcam.h"
#include "support/sandbox.h"

class CameraFixture : public ::testing::Test, public Sandbox {
 protected:
  void SetUp() override {
    ASSERT_TRUE(ready());
    ResetAll();
  }

  void TearDown() override {
    ResetAll();
    servers_.clear();
  }

  static void ResetAll() {
    ResetCameraProcessState();
    ResetResourcesProcessState();
    ResetPlatformProcessState();
  }

  // Serves `config` as device `name` and returns the server for its stats.
  SimCamServer& Serve(SimCamConfig config, const std::string& name = "cam0") {
    servers_.push_back(std::make_unique<SimCamServer>(std::move(config)));
    std::string error;
    EXPECT_TRUE(servers_.back()->Start(devices_ + "/" + name, &error)) << error;
    return *servers_.back();
  }

  std::vector<std::unique_ptr<SimCamServer>> servers_;
};

inline int Count(const std::vector<uint8_t>& codes, uint8_t code) {
  int n = 0;
  for (uint8_t c : codes) n += c == code;
  return n;
}

inline int Count(const std::vector<uint32_t>& ids, uint32_t id) {
  int n = 0;
  for (uint32_t c : ids) n += c == id;
  return n;
}
