/*
 * Carries out the TWAIN session steps shared by the snapgrab shells, printing each outcome as it
 * goes. OpenAndEnableSource runs load, open manager, open source, set mechanism and enable in that
 * order, stopping at the first failure. ReceiveAndEndTransfer takes one picture and always ends
 * its transfer. CloseSourceAndManager undoes only what is still open, in reverse order, so it can
 * follow a failure at any point.
 */
#include "session_steps.h"

#include <cstdio>

#include "picture_receiver.h"

bool OpenAndEnableSource(TwainLink& link, const HostOptions& options, const std::string& dsm_path,
                         void* manager_parent, void* enable_parent, TwainLink::NotificationHandler handler,
                         void* context, std::string* error) {
  if (!link.Load(dsm_path, error)) return false;
  std::printf("snapgrab: DSM %s\n", dsm_path.c_str());
  TW_UINT16 rc = link.OpenManager(manager_parent);
  if (rc != TWRC_SUCCESS) {
    *error = std::string("the DSM did not open: ") + ReturnCodeName(rc);
    return false;
  }
  rc = link.OpenSource(handler, context);
  if (rc != TWRC_SUCCESS) {
    *error = "no source opened (condition " + std::to_string(link.ConditionCode()) + ")";
    return false;
  }
  const TW_IDENTITY& source = link.source();
  std::printf("snapgrab: source %s / %s, %s\n", source.Manufacturer, source.ProductName, source.Version.Info);
  if (options.mode == HostMode::kAcquire) {
    // The mechanism is set only for acquiring, before enabling, because the source takes
    // capability changes only while it is not yet enabled.
    rc = link.SetXferMech(MechanismValue(options.xfer));
    std::printf("snapgrab: transfer mechanism %s: %s\n", XferMechanismName(options.xfer), ReturnCodeName(rc));
    // A source that does not list file transfers may still write files when
    // asked with DAT_IMAGEFILEXFER: try them all the same.
    if (rc != TWRC_SUCCESS && options.xfer != XferMechanism::kFile) {
      *error = "the source refused the transfer mechanism";
      return false;
    }
  }
  rc = link.Enable(enable_parent);
  std::printf("snapgrab: enable: %s\n", ReturnCodeName(rc));
  std::fflush(stdout);
  // Success is judged by the link's enabled state rather than by `rc` alone.
  if (!link.enabled()) {
    *error = "the source could not be enabled (condition " + std::to_string(link.ConditionCode()) + ")";
    return false;
  }
  return true;
}

int ReceiveAndEndTransfer(TwainLink& link, XferMechanism xfer, const std::string& bmp_path, RgbPicture* picture,
                          bool* received) {
  std::string error;
  *received = ReceivePicture(link, xfer, bmp_path, picture, &error);
  if (!*received) {
    std::fprintf(stderr, "snapgrab: a transfer failed: %s (condition %u)\n", error.c_str(), link.ConditionCode());
  }
  int remaining = 0;
  // The transfer is ended even when receiving failed. If ending it fails, the batch is reset and
  // zero is reported, so the caller asks for no further picture.
  if (link.EndXfer(&remaining) != TWRC_SUCCESS) {
    link.ResetXfers();
    remaining = 0;
  }
  return remaining;
}

void CloseSourceAndManager(TwainLink& link) {
  // Each close runs only if its step is still open, so a session that stopped partway closes just
  // what it opened, the DSM last.
  if (link.enabled()) std::printf("snapgrab: disable: %s\n", ReturnCodeName(link.Disable()));
  if (link.source_open()) std::printf("snapgrab: close source: %s\n", ReturnCodeName(link.CloseSource()));
  if (link.manager_open()) std::printf("snapgrab: close DSM: %s\n", ReturnCodeName(link.CloseManager()));
  std::fflush(stdout);
}
