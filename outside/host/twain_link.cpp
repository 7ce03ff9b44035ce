/*
 * Wraps the TWAIN DSM's single entry point for the application side. Each triplet goes through
 * ToManager (DG_CONTROL with no destination) or ToSource (addressed to the opened source), and
 * both raise depth_ for the length of the call so inside_source() can tell the event loop that a
 * call has not returned. Calls follow the TWAIN states in order: Load, OpenManager, OpenSource
 * (which also registers OnNotification), SetXferMech and Enable, then ProcessEvent and the
 * transfer triplets, and back down through Disable, CloseSource and CloseManager. Notifications
 * reach the live link through a file-level pointer and go to the caller's handler with its
 * context.
 */
#include "twain_link.h"

#include <cstdio>
#include <cstring>

#include "host_platform.h"

namespace {

// The DSM calls back through a plain function; one link lives per process.
TwainLink* current_link = nullptr;

}  // namespace

// Fills the application identity the DSM receives in every call: version 1.0, protocol 1.6, and
// the control and image groups, with snprintf bounding each string to its fixed array. The last
// line makes this object the one the static callback reaches, so a link built later replaces it.
TwainLink::TwainLink() {
  app_.Version.MajorNum = 1;
  app_.Version.MinorNum = 0;
  std::snprintf(app_.Version.Info, sizeof app_.Version.Info, "snapgrab 1.0");
  app_.ProtocolMajor = 1;
  app_.ProtocolMinor = 6;
  app_.SupportedGroups = DG_CONTROL | DG_IMAGE;
  std::snprintf(app_.Manufacturer, sizeof app_.Manufacturer, "snapsrc");
  std::snprintf(app_.ProductFamily, sizeof app_.ProductFamily, "host");
  std::snprintf(app_.ProductName, sizeof app_.ProductName, "snapgrab");
  current_link = this;
}

// Unwinds in the reverse of the opening order, disable before close and source before manager, and
// each step runs only if its flag says that state was reached.
TwainLink::~TwainLink() {
  if (enabled_) Disable();
  if (source_open_) CloseSource();
  if (manager_open_) CloseManager();
  // The DSM stays loaded: the source it loaded may still own Qt objects of ours.
  if (current_link == this) current_link = nullptr;
}

bool TwainLink::Load(const std::string& dsm_path, std::string* error) {
  library_ = LoadDsmLibrary(dsm_path, error);
  if (library_ == nullptr) return false;
  // Every later call goes through entry_, so Load must have returned true before any other method
  // is used.
  entry_ = FindDsmEntry(library_);
  if (entry_ == nullptr) {
    *error = "the DSM " + dsm_path + " has no DSM_Entry";
    return false;
  }
  return true;
}

// Manager triplets carry a null destination. depth_ stays above zero while the DSM runs, so a
// message or notification arriving inside the call sees inside_source() as true.
TW_UINT16 TwainLink::ToManager(TW_UINT16 dat, TW_UINT16 msg, void* data) {
  ++depth_;
  TW_UINT16 rc = entry_(&app_, nullptr, DG_CONTROL, dat, msg, data);
  --depth_;
  return rc;
}

// Same as ToManager, but addressed to source_, which OpenSource filled in.
TW_UINT16 TwainLink::ToSource(TW_UINT32 dg, TW_UINT16 dat, TW_UINT16 msg, void* data) {
  ++depth_;
  TW_UINT16 rc = entry_(&app_, &source_, dg, dat, msg, data);
  --depth_;
  return rc;
}

// Only msg is forwarded; origin, destination, group, DAT and data are ignored. The function runs
// inside the source's own call, and answering TWRC_SUCCESS tells the DSM the notification was
// taken.
TW_UINT16 TW_CALLINGSTYLE TwainLink::OnNotification(TW_IDENTITY*, TW_IDENTITY*, TW_UINT32, TW_UINT16, TW_UINT16 msg, TW_MEMREF) {
  if (current_link != nullptr && current_link->handler_ != nullptr) {
    current_link->handler_(msg, current_link->context_);
  }
  return TWRC_SUCCESS;
}

TW_UINT16 TwainLink::OpenManager(void* parent) {
  parent_ = parent;
  // The DSM gets the address of parent_, not its value, and CloseManager later hands back the same
  // field.
  TW_UINT16 rc = ToManager(DAT_PARENT, MSG_OPENDSM, &parent_);
  manager_open_ = rc == TWRC_SUCCESS;
  return rc;
}

TW_UINT16 TwainLink::ListSources(std::vector<TW_IDENTITY>* sources) {
  sources->clear();
  // A DSM that never ends its list is cut short rather than followed forever.
  constexpr std::size_t kMostSources = 256;
  TW_UINT16 msg = MSG_GETFIRST;
  // With three sources followed by TWRC_ENDOFLIST, the loop ends with TWRC_SUCCESS and three
  // entries. Any other code returns at once, leaving what was gathered so far in the vector.
  while (sources->size() < kMostSources) {
    TW_IDENTITY identity{};
    const TW_UINT16 rc = ToManager(DAT_IDENTITY, msg, &identity);
    if (rc == TWRC_ENDOFLIST) return TWRC_SUCCESS;
    if (rc != TWRC_SUCCESS) return rc;
    sources->push_back(identity);
    msg = MSG_GETNEXT;
  }
  return TWRC_SUCCESS;
}

TW_UINT16 TwainLink::OpenSource(NotificationHandler handler, void* context) {
  handler_ = handler;
  context_ = context;
  // A zeroed identity asks the DSM for its default source; on success the DSM writes the opened
  // source's identity into source_, which every ToSource call then names.
  source_ = TW_IDENTITY{};
  TW_UINT16 rc = ToManager(DAT_IDENTITY, MSG_OPENDS, &source_);
  if (rc != TWRC_SUCCESS) return rc;
  source_open_ = true;
  // Registered with the source as destination, as the DSM keeps one per source.
  TW_CALLBACK callback{reinterpret_cast<TW_MEMREF>(&TwainLink::OnNotification), 0, 0};
  // depth_ is raised by hand because this call goes to entry_ directly; the rc returned below is
  // the MSG_OPENDS result.
  ++depth_;
  entry_(&app_, &source_, DG_CONTROL, DAT_CALLBACK, MSG_REGISTER_CALLBACK, &callback);
  --depth_;
  return rc;
}

TW_UINT16 TwainLink::SetXferMech(TW_UINT16 mechanism) {
  // The container is a block of the platform's memory, as a source expects.
  TW_HANDLE block = NewHostBlock(sizeof(TW_ONEVALUE));
  auto* value = static_cast<TW_ONEVALUE*>(LockHostBlock(block));
  if (value == nullptr) {
    FreeHostBlock(block);
    return TWRC_FAILURE;
  }
  value->ItemType = TWTY_UINT16;
  value->Item = mechanism;
  UnlockHostBlock(block);
  TW_CAPABILITY cap{ICAP_XFERMECH, TWON_ONEVALUE, block};
  TW_UINT16 rc = Capability(MSG_SET, &cap);
  FreeHostBlock(block);
  return rc;
}

TW_UINT16 TwainLink::Enable(void* parent) {
  // ShowUI 1 and ModalUI 0: the source shows its own window, modeless, under parent.
  TW_USERINTERFACE ui{1, 0, parent};
  TW_UINT16 rc = ToSource(DG_CONTROL, DAT_USERINTERFACE, MSG_ENABLEDS, &ui);
  // TWRC_CHECKSTATUS means the source was enabled with some change to the request, so it also
  // counts as enabled.
  enabled_ = rc == TWRC_SUCCESS || rc == TWRC_CHECKSTATUS;
  return rc;
}

TW_UINT16 TwainLink::ProcessEvent(TW_UINT16* message, void* os_event) {
  // TWMessage starts as MSG_NULL, so a source that writes nothing leaves the caller seeing
  // MSG_NULL.
  TW_EVENT event{os_event, MSG_NULL};
  TW_UINT16 rc = ToSource(DG_CONTROL, DAT_EVENT, MSG_PROCESSEVENT, &event);
  *message = event.TWMessage;
  return rc;
}

TW_UINT16 TwainLink::Disable() {
  // Names parent_, the window given to OpenManager. enabled_ drops only on success, so the
  // destructor tries again after a refused disable.
  TW_USERINTERFACE ui{0, 0, parent_};
  TW_UINT16 rc = ToSource(DG_CONTROL, DAT_USERINTERFACE, MSG_DISABLEDS, &ui);
  if (rc == TWRC_SUCCESS) enabled_ = false;
  return rc;
}

TW_UINT16 TwainLink::CloseSource() {
  // The flag clears only on success, so a refused close leaves source_open_ set and the destructor
  // retries it.
  TW_UINT16 rc = ToManager(DAT_IDENTITY, MSG_CLOSEDS, &source_);
  if (rc == TWRC_SUCCESS) source_open_ = false;
  return rc;
}

TW_UINT16 TwainLink::CloseManager() {
  TW_UINT16 rc = ToManager(DAT_PARENT, MSG_CLOSEDSM, &parent_);
  if (rc == TWRC_SUCCESS) manager_open_ = false;
  return rc;
}

TW_UINT16 TwainLink::Capability(TW_UINT16 msg, TW_CAPABILITY* cap) {
  return ToSource(DG_CONTROL, DAT_CAPABILITY, msg, cap);
}

TW_UINT16 TwainLink::ImageInfo(TW_IMAGEINFO* info) { return ToSource(DG_IMAGE, DAT_IMAGEINFO, MSG_GET, info); }

TW_UINT16 TwainLink::NativeXfer(TW_HANDLE* picture) {
  *picture = nullptr;
  return ToSource(DG_IMAGE, DAT_IMAGENATIVEXFER, MSG_GET, picture);
}

TW_UINT16 TwainLink::SetupMemXfer(TW_SETUPMEMXFER* setup) {
  return ToSource(DG_CONTROL, DAT_SETUPMEMXFER, MSG_GET, setup);
}

TW_UINT16 TwainLink::MemXfer(TW_IMAGEMEMXFER* xfer) { return ToSource(DG_IMAGE, DAT_IMAGEMEMXFER, MSG_GET, xfer); }

TW_UINT16 TwainLink::SetupFileXfer(const std::string& path) {
  TW_SETUPFILEXFER setup{};
  // A path as long as the FileName array or longer fails without calling the source; the copy
  // includes the terminating '\0'.
  if (path.size() >= sizeof setup.FileName) return TWRC_FAILURE;
  std::memcpy(setup.FileName, path.c_str(), path.size() + 1);
  // The format is always BMP, whatever the source offers.
  setup.Format = TWFF_BMP;
  return ToSource(DG_CONTROL, DAT_SETUPFILEXFER, MSG_SET, &setup);
}

// File and format come from SetupFileXfer's MSG_SET, so that call must come first; this triplet
// carries no data.
TW_UINT16 TwainLink::FileXfer() { return ToSource(DG_IMAGE, DAT_IMAGEFILEXFER, MSG_GET, nullptr); }

TW_UINT16 TwainLink::EndXfer(int* remaining) {
  TW_PENDINGXFERS pending{};
  TW_UINT16 rc = ToSource(DG_CONTROL, DAT_PENDINGXFERS, MSG_ENDXFER, &pending);
  *remaining = rc == TWRC_SUCCESS ? pending.Count : 0;
  return rc;
}

TW_UINT16 TwainLink::ResetXfers() {
  TW_PENDINGXFERS pending{};
  return ToSource(DG_CONTROL, DAT_PENDINGXFERS, MSG_RESET, &pending);
}

int TwainLink::PendingCount() {
  TW_PENDINGXFERS pending{};
  return ToSource(DG_CONTROL, DAT_PENDINGXFERS, MSG_GET, &pending) == TWRC_SUCCESS ? pending.Count : 0;
}

TW_UINT16 TwainLink::ConditionCode() {
  TW_STATUS status{};
  ++depth_;
  // Status can be asked with no source open; the null destination then asks the DSM for its own
  // condition.
  TW_UINT16 rc = entry_(&app_, source_open_ ? &source_ : nullptr, DG_CONTROL, DAT_STATUS, MSG_GET, &status);
  --depth_;
  // A failed status query reads as TWCC_SUCCESS.
  return rc == TWRC_SUCCESS ? status.ConditionCode : TWCC_SUCCESS;
}

const char* ReturnCodeName(TW_UINT16 rc) {
  // Codes outside the eight listed come back as "other".
  switch (rc) {
    case TWRC_SUCCESS: return "success";
    case TWRC_FAILURE: return "failure";
    case TWRC_CHECKSTATUS: return "check status";
    case TWRC_CANCEL: return "cancel";
    case TWRC_DSEVENT: return "source event";
    case TWRC_NOTDSEVENT: return "not a source event";
    case TWRC_XFERDONE: return "transfer done";
    case TWRC_ENDOFLIST: return "end of list";
    default: return "other";
  }
}
