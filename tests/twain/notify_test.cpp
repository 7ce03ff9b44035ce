// Notifications and error texts, driven in-process: nothing in the host's
// reach makes the source notify before its window has buttons.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "support/sandbox.h"
#include "support/scoped_environment.h"
#include "support/test_host.h"
#include "twain/notify.h"
#include "twain/source_error.h"
#include "twain/source_state.h"

namespace {

// With the host's callback registered, NotifyXferReady moves the source from enabled to
// transfer-ready, and the host receives each notification in the order it was sent.
TEST(Notify, NotificationsReachTheHostThroughTheDsm) {
  TestHost host;  // registers the host's callback with the built DSM
  source_state.state = TwainState::kEnabled;
  NotifyXferReady();
  EXPECT_EQ(source_state.state, TwainState::kXferReady);
  // The close request leaves the state where the earlier notification put it.
  NotifyCloseDSReq();
  EXPECT_EQ(source_state.state, TwainState::kXferReady);
  EXPECT_EQ(TestHost::Notifications(), (std::vector<TW_UINT16>{MSG_XFERREADY, MSG_CLOSEDSREQ}));
  // The source state is shared by every test, so each test that changes it resets it at the end.
  ResetSourceState();
}

// With SNAPSRC_DSM naming a library that does not exist, both notifications still return and the
// state still moves to transfer-ready.
TEST(Notify, AMissingDsmIsASilentNoOp) {
  ScopedEnvironment env;
  env.Set("SNAPSRC_DSM", "/nonexistent/libtwaindsm.so.2");
  source_state.state = TwainState::kEnabled;
  NotifyXferReady();
  EXPECT_EQ(source_state.state, TwainState::kXferReady);
  NotifyCloseDSReq();
  ResetSourceState();
}

// Codes 7, 8, 12 and 0xFFFF share the unknown-value text, so a code with no text of its own, or
// any code past 11, gets that text.
TEST(SourceError, EveryConditionHasItsText) {
  const struct {
    TW_UINT16 code;
    const char* text;
  } cases[] = {
      {0, "Success message from detailed error request ??"},
      {1, "Bummer error."},
      {2, "Low Memory Condition encountered, free up some memory and try again."},
      {3, "No Data Source found error."},
      {4, "Source is connected to max possible apps."},
      {5, "An operation error just occurred."},
      {6, "Bad capabilities error."},
      {7, "Unknown Error value in condition code."},
      {8, "Unknown Error value in condition code."},
      {9, "Bad protocol error."},
      {10, "Bad value error."},
      {11, "DG DAT MSG is out of expected sequence."},
      {12, "Unknown Error value in condition code."},
      {0xFFFF, "Unknown Error value in condition code."},
  };
  // Streaming the code names the case that failed.
  for (const auto& c : cases) EXPECT_STREQ(ConditionText(c.code), c.text) << c.code;
}

TEST(SourceError, BoxCarriesPrefixAndConditionText) {
  const Sandbox sandbox;  // the box goes to its log
  // Code 7 has no text of its own, so the box's message is the prefix followed by the
  // unknown-value text. The log line is title, message, then OK twice, separated by tabs.
  EXPECT_EQ(FailWithBox("General failure in response to MSG_OPENDS.  ", 7), TWRC_FAILURE);
  // FailWithBox also records the code in the status that DAT_STATUS reports.
  EXPECT_EQ(source_state.status.ConditionCode, 7);
  EXPECT_EQ(ReadTextFile(sandbox.File("boxes.log")),
            "Sample Source Error\tGeneral failure in response to MSG_OPENDS.  Unknown Error value in condition "
            "code.\tOK\tOK\n");
  ResetSourceState();
}

}  // namespace
