// The window's smaller rules: button frames, the hover registry, the drag,
// launcher mode, command runs and the thumbnail cache.
#include <gtest/gtest.h>

#include <vector>

#include "platform/memory.h"
#include "ui/rules/button_frame.h"
#include "ui/rules/command_runs.h"
#include "ui/rules/hover_registry.h"
#include "ui/rules/launcher_mode.h"
#include "ui/rules/thumbnail_cache.h"
#include "ui/rules/window_drag.h"

namespace {

TEST(ButtonFrame, PressedThenDisabledThenHoveredThenNormal) {
  struct Case {
    bool pressed, disabled, hovered;
    ButtonFrame frame;
  } cases[] = {
      {false, false, false, ButtonFrame::kNormal},  {false, false, true, ButtonFrame::kHovered},
      {true, false, false, ButtonFrame::kPressed},  {true, true, true, ButtonFrame::kPressed},
      {false, true, true, ButtonFrame::kDisabled},  {false, true, false, ButtonFrame::kDisabled},
      {true, false, true, ButtonFrame::kPressed},
  };
  for (const Case& c : cases) EXPECT_EQ(ChooseButtonFrame(c.pressed, c.disabled, c.hovered), c.frame);
  // Strips of 208 and 168 pixels, and one whose width is not a multiple of 4.
  EXPECT_EQ(ButtonFrameLeft(208, ButtonFrame::kHovered), 52);
  EXPECT_EQ(ButtonFrameLeft(168, ButtonFrame::kPressed), 84);
  EXPECT_EQ(ButtonFrameLeft(128, ButtonFrame::kDisabled), 96);
  EXPECT_EQ(ButtonFrameLeft(130, ButtonFrame::kDisabled), 97);
  EXPECT_EQ(ButtonFrameLeft(130, ButtonFrame::kNormal), 0);
}

TEST(HoverRegistry, AddsAtTheEndAndRemovesExactlyThatEntry) {
  HoverRegistry registry{};
  int controls[kMaxTrackedControls + 1];
  for (int i = 0; i < kMaxTrackedControls; ++i) EXPECT_TRUE(TrackHover(registry, &controls[i]));
  EXPECT_FALSE(TrackHover(registry, &controls[kMaxTrackedControls]));  // full
  EXPECT_FALSE(TrackHover(registry, &controls[3]));                    // already there
  EXPECT_FALSE(TrackHover(registry, nullptr));

  EXPECT_TRUE(SetHovered(registry, &controls[5], true));
  EXPECT_FALSE(SetHovered(registry, &controls[5], true));  // no change
  EXPECT_TRUE(IsHovered(registry, &controls[5]));
  EXPECT_FALSE(IsHovered(registry, &controls[4]));

  EXPECT_TRUE(UntrackHover(registry, &controls[4]));
  EXPECT_FALSE(UntrackHover(registry, &controls[4]));
  ASSERT_EQ(registry.count, kMaxTrackedControls - 1);
  for (int i = 0; i < registry.count; ++i) EXPECT_EQ(registry.entries[i].control, &controls[i < 4 ? i : i + 1]);
  EXPECT_TRUE(IsHovered(registry, &controls[5]));  // its entry moved with it

  EXPECT_TRUE(UntrackHover(registry, &controls[5]));
  EXPECT_FALSE(IsHovered(registry, &controls[5]));
  EXPECT_FALSE(SetHovered(registry, &controls[5], true));  // gone: ignored
  EXPECT_FALSE(IsTracked(registry, &controls[5]));
  EXPECT_TRUE(TrackHover(registry, &controls[kMaxTrackedControls]));
  EXPECT_EQ(registry.entries[registry.count - 1].control, &controls[kMaxTrackedControls]);
}

TEST(WindowDrag, MovesByThePointersDisplacement) {
  WindowDrag drag;
  EXPECT_EQ(DragTarget(drag, {100, 200}, 50, 50), (WindowPosition{100, 200}));  // no drag
  ASSERT_TRUE(BeginDrag(drag, 5, 3));  // near the top-left corner
  EXPECT_FALSE(BeginDrag(drag, 40, 40));  // a press during the drag changes nothing
  struct Step {
    int x, y;
    WindowPosition expected;
  } steps[] = {
      {5, 3, {100, 200}},
      {-20, -30, {75, 167}},  // quickly up and to the left, outside the window
      {15, 13, {110, 210}},
  };
  for (const Step& s : steps) EXPECT_EQ(DragTarget(drag, {100, 200}, s.x, s.y), s.expected);
  EndDrag(drag);
  EXPECT_EQ(DragTarget(drag, {100, 200}, -20, -30), (WindowPosition{100, 200}));
  EXPECT_TRUE(BeginDrag(drag, 1, 1));
}

TEST(LauncherMode, TheLaunchersClassNameWithoutRegardToCase) {
  EXPECT_TRUE(IsLauncherClassName("SNAPGRABWNDCLASS"));
  EXPECT_TRUE(IsLauncherClassName("snapgrabwndclass"));
  EXPECT_TRUE(IsLauncherClassName("SnapGrabWndClass"));
  EXPECT_FALSE(IsLauncherClassName(""));
  EXPECT_FALSE(IsLauncherClassName("SNAPGRAB"));
  EXPECT_FALSE(IsLauncherClassName("SNAPGRABWNDCLASS2"));
  EXPECT_FALSE(IsLauncherClassName(" SNAPGRABWNDCLASS"));
  EXPECT_FALSE(IsLauncherClassName("snapsrc-host"));
}

TEST(CommandRuns, OneLongCommandAtATimeAndAReleaseWaitsForTheOutermost) {
  CommandRuns runs;
  EXPECT_TRUE(runs.RequestRelease());  // nothing runs: at once
  runs.Enter();
  ASSERT_TRUE(runs.BeginLong(LongCommand::kDownload));
  EXPECT_TRUE(runs.Running(LongCommand::kDownload));
  // From the pump: a second download, a transfer, a save are all ignored.
  runs.Enter();
  EXPECT_FALSE(runs.BeginLong(LongCommand::kDownload));
  EXPECT_FALSE(runs.BeginLong(LongCommand::kTransfer));
  EXPECT_FALSE(runs.BeginLong(LongCommand::kSave));
  EXPECT_FALSE(runs.Leave());
  // The host disables the source from the pump.
  EXPECT_TRUE(runs.KeepGoing());
  EXPECT_FALSE(runs.RequestRelease());
  EXPECT_FALSE(runs.KeepGoing());
  runs.EndLong();
  EXPECT_TRUE(runs.Leave());  // the outermost command unwound: release now
  EXPECT_FALSE(runs.LongRunning());
}

std::vector<int> made;
void* MakeOrFail(int k) {
  made.push_back(k);
  return k == 7 ? nullptr : AllocBlock(16);
}

TEST(ThumbnailCache, FilledOnFirstPaintEmptiedTogetherAndRetriedWhenFailed) {
  made.clear();
  {
    ThumbnailCache cache(MakeOrFail);
    const void* first = cache.Get(0, 9);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(cache.Get(0, 9), first);  // second paint: no new decode
    EXPECT_EQ(cache.Get(4, 7), nullptr);
    EXPECT_EQ(cache.Get(4, 7), nullptr);  // tried again
    EXPECT_EQ(cache.Get(9, 1), nullptr);  // no such cell
    EXPECT_EQ(made, (std::vector<int>{9, 7, 7}));
    EXPECT_TRUE(cache.Filled(0));
    EXPECT_FALSE(cache.Filled(4));
    cache.Clear();
    EXPECT_FALSE(cache.Filled(0));
    cache.Get(0, 18);
    EXPECT_EQ(made.back(), 18);
  }  // the last block goes with the cache (the sanitizer sees a leak otherwise)
}

}  // namespace
