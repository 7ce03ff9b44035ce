/*
 * With a Sandbox in place, ShowMessageBox opens no window but writes one tab-separated line per
 * box to boxes.log, escaping newline and tab as \n and \t, and answers Ok to a plain box and No to
 * a yes-or-no question.
 */
#include <gtest/gtest.h>

#include "platform/message_box.h"
#include "support/sandbox.h"

namespace {

TEST(Unattended, BoxesAreLoggedOneLineEachAndAnsweredSafely) {
  const Sandbox sandbox;  // the boxes go to its log
  const std::string log = sandbox.File("boxes.log");

  EXPECT_EQ(ShowMessageBox(nullptr, "Caption", "line one\nline\ttwo", MessageButtons::Ok), MessageAnswer::Ok);
  EXPECT_EQ(ShowMessageBox(nullptr, "Save photos", "replace?", MessageButtons::YesNo), MessageAnswer::No);

  EXPECT_EQ(ReadTextFile(log),
            "Caption\tline one\\nline\\ttwo\tOK\tOK\n"
            "Save photos\treplace?\tYesNo\tNo\n");
}

}  // namespace
