// The quick viewer's commands as either viewer window drives them: a window
// that only records what it is told, pictures from a virtual camera.
#include "ui/rules/viewer_commands.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "camera/downloaded_fixture.h"
#include "camera/packed_bitmap.h"
#include "platform/memory.h"

namespace {

// What a viewer window is told, in order.
class RecordingViewer final : public ViewerShell {
 public:
  void ShowAtSize(ShownSize size, const std::string& title) override {
    calls.push_back("show " + std::to_string(size.width) + "x" + std::to_string(size.height) + " " + title);
  }
  void Redraw() override { calls.push_back("redraw"); }
  void Hide() override { calls.push_back("hide"); }
  std::vector<std::string> calls;
};

using ViewerCommandsTest = DownloadedFixture;

TEST_F(ViewerCommandsTest, ShowsAnItemStepsThroughTheZoomAndHidesOnClose) {
  Download({MakePhoto(160, 120, 1), MakePhoto(160, 120, 2)});
  void* decoded = ViewerPicture(1);
  ASSERT_NE(decoded, nullptr);
  const int width = BitmapWidth(decoded);
  const int height = BitmapHeight(decoded);
  FreeBlock(decoded);
  const auto shown = [&](int percent) {
    return "show " + std::to_string(width * percent / 100) + "x" + std::to_string(height * percent / 100) +
           " Image Quick Viewer [" + std::to_string(percent) + "%]";
  };

  RecordingViewer window;
  ViewerCommands viewer(window);
  viewer.ViewItem(2);  // beyond the items
  viewer.ViewItem(-1);
  viewer.Show(nullptr);  // nothing held: nothing to drop, nothing shown
  EXPECT_TRUE(window.calls.empty());
  EXPECT_TRUE(viewer.Picture().rows.empty());

  viewer.ViewItem(1);
  viewer.Click(true);
  viewer.Click(true);
  viewer.Click(true);
  viewer.Click(true);  // at 25 %: a beep, nothing else
  viewer.Close();
  viewer.Click(false);
  EXPECT_EQ(window.calls, (std::vector<std::string>{shown(100), "redraw", shown(75), "redraw", shown(50), "redraw",
                                                    shown(25), "redraw", "hide", shown(125), "redraw"}));
  const ScreenPicture picture = viewer.Picture();
  EXPECT_EQ(picture.width, width * 125 / 100);
  EXPECT_EQ(picture.height, height * 125 / 100);
  EXPECT_EQ(Boxes(), std::vector<std::string>{"(beep)\t\t\t"});

  window.calls.clear();
  viewer.ViewItem(0);  // the other item takes the place of the one shown, at the step the user chose
  EXPECT_EQ(window.calls, (std::vector<std::string>{shown(125), "redraw"}));
  window.calls.clear();
  viewer.Show(nullptr);  // drops the picture without a word to the window
  EXPECT_TRUE(window.calls.empty());
  EXPECT_TRUE(viewer.Picture().rows.empty());
}

}  // namespace
