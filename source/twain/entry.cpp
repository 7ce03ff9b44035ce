/*
 * Routes each DS_Entry call. A call from any application but the connected one fails, and
 * MSG_PROCESSEVENT goes to the main window whatever the group. The rest is looked up by data
 * argument type in the control or image table, and other groups fail.
 */
#include "twain/entry.h"

#include "platform/main_window_port.h"
#include "twain/capability_handler.h"
#include "twain/handlers.h"
#include "twain/source_error.h"
#include "twain/source_state.h"
#include "twain/transfer_handlers.h"

namespace {

// Searched from the start; an entry with a null handler ends the table.
constexpr DispatchEntry kControlTable[] = {
    {DAT_IDENTITY, HandleIdentity},
    {DAT_USERINTERFACE, HandleUserInterface},
    {DAT_CAPABILITY, HandleCapability},
    {DAT_STATUS, HandleStatus},
    {DAT_PENDINGXFERS, HandlePendingXfers},
    {DAT_SETUPMEMXFER, HandleSetupMemXfer},
    {DAT_SETUPFILEXFER, HandleSetupFileXfer},
    {DAT_XFERGROUP, HandleXferGroup},
    {0, nullptr},
};

constexpr DispatchEntry kImageTable[] = {
    {DAT_IMAGEINFO, HandleImageInfo},
    {DAT_IMAGELAYOUT, HandleImageLayout},
    {DAT_IMAGEMEMXFER, HandleImageMemXfer},
    {DAT_IMAGENATIVEXFER, HandleImageNativeXfer},
    {DAT_IMAGEFILEXFER, HandleImageFileXfer},
    {DAT_RGBRESPONSE, HandleRgbResponse},
    {DAT_CIECOLOR, HandleCieColor},
    {DAT_JPEGCOMPRESSION, HandleJpegCompression},
    {0, nullptr},
};

// A linear search: a DAT absent from the table reaches no handler and reports TWCC_BADPROTOCOL
// through FailSilently.
TW_UINT16 Dispatch(const DispatchEntry* table, const TripletCall& call) {
  for (; table->handler != nullptr; ++table) {
    if (table->dat == call.dat) return table->handler(call);
  }
  return FailSilently(TWCC_BADPROTOCOL);
}

TW_UINT16 HandleEvent(TW_MEMREF data) {
  // Without a main window no event can belong to the source, so the host is told to handle the
  // event itself.
  if (!source_state.main_window) return TWRC_NOTDSEVENT;
  auto* event = static_cast<TW_EVENT*>(data);
  if (event == nullptr) return FailSilently(TWCC_BADVALUE);
  if (!OfferMainWindowEvent(event->pEvent)) return TWRC_NOTDSEVENT;
  // The window took the event, so it leaves no message for the host to act on.
  event->TWMessage = MSG_NULL;
  return TWRC_DSEVENT;
}

}  // namespace

TW_UINT16 SourceEntry(TW_IDENTITY* origin, TW_UINT32 dg, TW_UINT16 dat, TW_UINT16 msg, TW_MEMREF data) {
  // Only the connected application may talk to the source.
  if (source_state.app_identity.Id != 0 && (origin == nullptr || origin->Id != source_state.app_identity.Id)) {
    return TWRC_FAILURE;
  }
  if (msg == MSG_PROCESSEVENT) return HandleEvent(data);

  const TripletCall call{origin, dg, dat, msg, data};
  if (dg == DG_CONTROL) return Dispatch(kControlTable, call);
  if (dg == DG_IMAGE) return Dispatch(kImageTable, call);
  return TWRC_FAILURE;
}
