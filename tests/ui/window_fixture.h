// A virtual camera ready for the main window: the Qt application, a temporary
// folder of the test's own for the picture store, and no store or hover state
// left from an earlier test.
#pragma once

#include <gtest/gtest.h>

#include "camera/camera_fixture.h"
#include "camera/picture_store.h"
#include "platform/qt/qt_host.h"
#include "ui/qt/ui_process_state.h"
#include "ui/rules/hover_registry.h"

class WindowFixture : public CameraFixture {
 protected:
  void SetUp() override {
    CameraFixture::SetUp();
    ASSERT_TRUE(EnsureQtApplication());
    ASSERT_NE(TemporaryFolder(), "");
    ResetUiProcessState();
  }
};
