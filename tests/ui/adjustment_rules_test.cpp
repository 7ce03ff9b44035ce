/*
 * Replays tables of dialog steps against the adjustment rules and checks both what the dialog
 * would show and what ends up applied. Each scenario starts from default ImageAdjustments and an
 * empty AdjustmentDialogState. Opening rebuilds the dialog state from the values and an offer
 * flag, slider moves write straight into the values, and commands may ask for a refresh or a
 * close. Further tests pin which commands close the dialog, the frame offsets of a three-frame
 * button strip, and the same flow run through the process-wide adjustments with a sandboxed
 * registry setting.
 */
#include "ui/rules/adjustment_rules.h"

#include <gtest/gtest.h>

#include <vector>

#include "support/sandbox.h"

namespace {

// One thing the user does in the dialog: open it, move a slider, give a command.
struct Step {
  // kOpen uses only value (the offer flag), kSlide uses id and value, and kCommand uses only id;
  // the unused fields are zero in the table.
  enum Kind { kOpen, kSlide, kCommand } kind;
  int id;     // slider or command
  int value;  // slider position, or the setting "PH_ZOOM4X" at opening
};

// The shown state and the applied resolution flag after the last step; quality is checked through
// high_quality, as 125 when set and 100 otherwise.
struct Expected {
  int brightness;
  int contrast;
  bool check_box_shown;
  bool check_box_marked;
  bool high_quality;
  bool increase_resolution;  // the applied flag
};

struct Scenario {
  const char* name;
  std::vector<Step> steps;
  Expected after;  // what the dialog shows (or would show) and what is applied
};

TEST(AdjustmentDialogRules, FollowTheCommandTable) {
  using S = Step;
  // The first scenario fixes the defaults at 100 brightness and 100 contrast. "End and Home" shows
  // that 101 drives brightness and 103 drives contrast: sliding them to 200 and 0 gives exactly
  // those values, and 250 and -3 are limited to the same 200 and 0.
  const Scenario scenarios[] = {
      {"first opening", {{S::kOpen, 0, 0}}, {100, 100, false, false, false, false}},
      {"first opening, offered", {{S::kOpen, 0, 1}}, {100, 100, true, false, false, false}},
      {"Escape keeps a slider change",
       {{S::kOpen, 0, 0}, {S::kSlide, 101, 150}, {S::kCommand, 2, 0}, {S::kOpen, 0, 0}},
       {150, 100, false, false, false, false}},
      {"Escape drops a pending check box",
       {{S::kOpen, 0, 1}, {S::kCommand, 105, 0}, {S::kCommand, 2, 0}, {S::kOpen, 0, 1}},
       {100, 100, true, false, false, false}},
      {"OK applies the check box",
       {{S::kOpen, 0, 1}, {S::kCommand, 105, 0}, {S::kCommand, 1, 0}, {S::kOpen, 0, 1}},
       {100, 100, true, true, false, true}},
      {"OK without the offer leaves the flag",
       {{S::kOpen, 0, 0}, {S::kCommand, 105, 0}, {S::kCommand, 1, 0}, {S::kOpen, 0, 1}},
       {100, 100, true, false, false, false}},
      {"a mark on screen before the offer went away",
       {{S::kOpen, 0, 1}, {S::kCommand, 105, 0}, {S::kCommand, 1, 0}, {S::kOpen, 0, 0}},
       {100, 100, false, false, false, true}},
      {"high quality", {{S::kOpen, 0, 0}, {S::kCommand, 106, 0}}, {100, 100, false, false, true, false}},
      {"Default after high quality and slider moves",
       {{S::kOpen, 0, 0}, {S::kCommand, 106, 0}, {S::kSlide, 101, 30}, {S::kSlide, 103, 180}, {S::kCommand, 108, 0}},
       {100, 100, false, false, false, false}},
      {"Default puts a changed check box back",
       {{S::kOpen, 0, 1}, {S::kCommand, 105, 0}, {S::kCommand, 108, 0}},
       {100, 100, true, false, false, false}},
      {"Default keeps the applied flag",
       {{S::kOpen, 0, 1}, {S::kCommand, 105, 0}, {S::kCommand, 1, 0}, {S::kOpen, 0, 1}, {S::kCommand, 105, 0},
        {S::kCommand, 108, 0}},
       {100, 100, true, true, false, true}},
      {"End and Home", {{S::kOpen, 0, 0}, {S::kSlide, 101, 200}, {S::kSlide, 103, 0}}, {200, 0, false, false, false, false}},
      {"positions beyond the range are limited",
       {{S::kOpen, 0, 0}, {S::kSlide, 101, 250}, {S::kSlide, 103, -3}},
       {200, 0, false, false, false, false}},
      {"normal quality again", {{S::kOpen, 0, 0}, {S::kCommand, 106, 0}, {S::kCommand, 107, 0}},
       {100, 100, false, false, false, false}},
  };
  for (const Scenario& s : scenarios) {
    ImageAdjustments values;
    AdjustmentDialogState dialog;
    for (const Step& step : s.steps) {
      switch (step.kind) {
        case Step::kOpen:
          // Reopening starts from an empty dialog state. A check-box mark that was given but never
          // applied is lost, while slider moves already written into values survive, as the two
          // Escape scenarios show.
          dialog = AdjustmentDialogState{};
          RefreshAdjustmentDialog(dialog, values, static_cast<uint32_t>(step.value));
          break;
        case Step::kSlide:
          MoveAdjustmentSlider(values, step.id, step.value);
          break;
        case Step::kCommand:
          // Only a kRefresh result redraws, and it reuses dialog.offered so the offer made at
          // opening carries over; "Default puts a changed check box back" depends on this.
          if (AdjustmentCommand(values, dialog, ControlCommand(step.id)) == AdjustmentAfter::kRefresh) {
            RefreshAdjustmentDialog(dialog, values, dialog.offered);
          }
          break;
      }
    }
    // Read after the last step whether or not the dialog was refreshed, so after an OK with no
    // reopening this is the state the closing dialog held.
    const AdjustmentControls shown = AdjustmentControlsOf(dialog, values);
    EXPECT_EQ(shown.brightness, s.after.brightness) << s.name;
    EXPECT_EQ(shown.contrast, s.after.contrast) << s.name;
    EXPECT_EQ(shown.check_box_shown, s.after.check_box_shown) << s.name;
    EXPECT_EQ(shown.check_box_marked, s.after.check_box_marked) << s.name;
    EXPECT_EQ(shown.high_quality, s.after.high_quality) << s.name;
    EXPECT_EQ(values.increase_resolution, s.after.increase_resolution) << s.name;
    EXPECT_EQ(values.quality, s.after.high_quality ? 125 : 100) << s.name;
  }
}

TEST(AdjustmentDialogRules, CommandsCloseOnlyForOkAndCancel) {
  ImageAdjustments values;
  AdjustmentDialogState dialog;
  EXPECT_EQ(AdjustmentCommand(values, dialog, Command::kOk), AdjustmentAfter::kClose);
  EXPECT_EQ(AdjustmentCommand(values, dialog, Command::kCancel), AdjustmentAfter::kClose);
  EXPECT_EQ(AdjustmentCommand(values, dialog, Command::kDefault), AdjustmentAfter::kRefresh);
  // 105 to 107 are in-dialog commands, and 109 and 0 appear in no scenario; every one of them
  // leaves the dialog open.
  for (int command : {105, 106, 107, 109, 0}) EXPECT_EQ(AdjustmentCommand(values, dialog, ControlCommand(command)), AdjustmentAfter::kStay);
}

// Each frame of a 216-pixel strip is 72 wide. Pressed picks the third frame at 144 even when
// disabled. Otherwise disabled gives -1 whatever the hover, hover gives 72, and the plain state
// gives 0.
TEST(AdjustmentDialogRules, StripFrames) {
  struct Case {
    bool pressed, disabled, hovered;
    int left;
  } cases[] = {
      {false, false, false, 0}, {false, false, true, 72}, {true, false, true, 144},
      {true, true, false, 144}, {false, true, true, -1},  {false, true, false, -1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(StripFrameLeft(216, c.pressed, c.disabled, c.hovered), c.left)
        << c.pressed << c.disabled << c.hovered;
  }
}

TEST(AdjustmentDialogRules, TheDialogsChangeTheProcesssAdjustmentsThroughTheRules) {
  // The sandbox's registry sets the offer setting to 1, so the opening refresh shows the check box
  // unmarked.
  Sandbox sandbox;
  sandbox.WriteRegistry("[HKEY_LOCAL_MACHINE\\SOFTWARE\\KX3300]\n\"PH_ZOOM4X\"=dword:00000001\n");
  // image_adjustments is process-wide and persists between tests, so it is reset before this test
  // and again after it.
  ResetImageAdjustments();
  AdjustmentDialogState dialog;
  AdjustmentControls shown = RefreshAdjustments(dialog);
  EXPECT_TRUE(shown.check_box_shown);
  EXPECT_FALSE(shown.check_box_marked);
  // The move writes through to image_adjustments and returns the refreshed controls; 250 is
  // limited to 200.
  shown = MoveAdjustment(dialog, ControlNumber(AdjustControlId::kBrightnessSlider), 250);
  EXPECT_EQ(shown.brightness, 200);
  EXPECT_EQ(image_adjustments.brightness, 200);
  EXPECT_EQ(MoveAdjustment(dialog, ControlNumber(AdjustControlId::kContrastSlider), 99).contrast, 99);
  EXPECT_EQ(image_adjustments.contrast, 99);
  EXPECT_EQ(RunAdjustmentCommand(dialog, Command::kHighQuality), AdjustmentAfter::kStay);
  EXPECT_EQ(image_adjustments.quality, kQualityHigh);
  EXPECT_EQ(RunAdjustmentCommand(dialog, Command::kIncreaseResolution), AdjustmentAfter::kStay);
  EXPECT_FALSE(image_adjustments.increase_resolution) << "pending until OK";
  EXPECT_EQ(RunAdjustmentCommand(dialog, Command::kOk), AdjustmentAfter::kClose);
  EXPECT_TRUE(image_adjustments.increase_resolution);
  // Default restores the slider values but, as the last check shows, keeps an increase already
  // applied by OK.
  EXPECT_EQ(RunAdjustmentCommand(dialog, Command::kDefault), AdjustmentAfter::kRefresh);
  shown = RefreshAdjustments(dialog);
  EXPECT_EQ(shown.brightness, ImageAdjustments{}.brightness);
  EXPECT_TRUE(shown.check_box_marked) << "Default leaves the applied resolution increase";
  ResetImageAdjustments();
}

}  // namespace
