/*
 * Drives the built source as a TWAIN host would. Every call goes through CallFrom to the lazily
 * loaded DS_Entry, while notifications arrive from the DSM at OnNotification and are stored in a
 * static list. The constructor points the unattended log at a per-host file, registers with the
 * DSM and clears any leftover status; the destructor steps the source back to state 3.
 */
#include "support/test_host.h"

#include <cstdio>
#include <sstream>

#include "support/sandbox.h"
#include "support/test_host_platform.h"

namespace {

// A plain callback gets no host pointer, so messages go to the static list all TestHosts share.
TW_UINT16 TW_CALLINGSTYLE OnNotification(TW_IDENTITY*, TW_IDENTITY*, TW_UINT32, TW_UINT16, TW_UINT16 msg,
                                         TW_MEMREF) {
  TestHost::Notifications().push_back(msg);
  return TWRC_SUCCESS;
}

std::vector<std::string> SplitFields(const std::string& line) {
  std::vector<std::string> fields;
  std::stringstream in(line);
  std::string field;
  while (std::getline(in, field, '\t')) fields.push_back(field);
  return fields;
}

}  // namespace

std::vector<TW_UINT16>& TestHost::Notifications() {
  // Made on first use; each TestHost constructor clears it so a test sees only its own
  // notifications.
  static std::vector<TW_UINT16> received;
  return received;
}

TestHost::TestHost() {
  log_ = dir_.File("boxes.log");
  SetTestEnvironment("SNAPSRC_UNATTENDED", log_.c_str());
  app.Id = 1;
  app.ProtocolMajor = 1;
  app.ProtocolMinor = 6;
  app.SupportedGroups = DG_CONTROL | DG_IMAGE;
  std::snprintf(app.ProductName, sizeof app.ProductName, "test host");
  source.Id = 2;
  Notifications().clear();
  RegisterWithBuiltDsm(&app, &OnNotification);
  ConditionCode();  // whatever an earlier test left behind
}

void TestHost::QuietBoxes() { SetTestEnvironment("SNAPSRC_UNATTENDED", kNullDevice); }

TestHost::~TestHost() {
  // Back to state 3 whatever the test left; boxes of these calls go nowhere.
  QuietBoxes();
  TW_USERINTERFACE ui{};
  // Results are ignored because the source may already be in state 4 or 3; disabling first leaves
  // state 5 before the close.
  Call(DG_CONTROL, DAT_USERINTERFACE, MSG_DISABLEDS, &ui);
  Call(DG_CONTROL, DAT_IDENTITY, MSG_CLOSEDS, &source);
  // Removes the variable rather than restoring a value the program started with.
  SetTestEnvironment("SNAPSRC_UNATTENDED", nullptr);
}

TW_UINT16 TestHost::Call(TW_UINT32 dg, TW_UINT16 dat, TW_UINT16 msg, void* data) {
  return CallFrom(&app, dg, dat, msg, data);
}

TW_UINT16 TestHost::CallFrom(TW_IDENTITY* origin, TW_UINT32 dg, TW_UINT16 dat, TW_UINT16 msg, void* data) {
  DSENTRYPROC entry = LoadBuiltSource();
  // 0xFFFF marks a source that could not be loaded; LoadBuiltSource has reported that already.
  return entry ? entry(origin, dg, dat, msg, data) : TW_UINT16{0xFFFF};
}

TW_UINT16 TestHost::Open() {
  TW_IDENTITY loaded{};
  Call(DG_CONTROL, DAT_IDENTITY, MSG_GET, &loaded);
  // Keeps the host-assigned Id 2 while taking the rest of the source's own identity.
  loaded.Id = source.Id;
  source = loaded;
  return Call(DG_CONTROL, DAT_IDENTITY, MSG_OPENDS, &source);
}

TW_UINT16 TestHost::Enable(bool show_ui, void* parent) {
  TW_USERINTERFACE ui{static_cast<TW_BOOL>(show_ui), 0, parent};
  return Call(DG_CONTROL, DAT_USERINTERFACE, MSG_ENABLEDS, &ui);
}

TW_UINT16 TestHost::Disable() {
  TW_USERINTERFACE ui{};
  return Call(DG_CONTROL, DAT_USERINTERFACE, MSG_DISABLEDS, &ui);
}

TW_UINT16 TestHost::Close() { return Call(DG_CONTROL, DAT_IDENTITY, MSG_CLOSEDS, &source); }

TW_UINT16 TestHost::ConditionCode() {
  // Pre-filled with 0xFFFF, so a call that writes nothing yields 0xFFFF instead of a real code.
  TW_STATUS status{0xFFFF, 0xFFFF};
  Call(DG_CONTROL, DAT_STATUS, MSG_GET, &status);
  return status.ConditionCode;
}

std::vector<std::string> TestHost::Boxes() const { return ReadUnattendedLog(log_); }

std::string TestHost::LastBoxText() const {
  auto lines = Boxes();
  if (lines.empty()) return "";
  auto fields = SplitFields(lines.back());
  // Fields are tab-separated: "Cam\tNo camera\tOK\tOK" gives "No camera", and a line with no tab
  // gives "".
  return fields.size() > 1 ? fields[1] : "";
}
