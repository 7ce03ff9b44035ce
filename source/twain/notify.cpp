/*
 * Sends the source's notices to the connected application through the DSM; MSG_XFERREADY first
 * moves the state to kXferReady.
 */
#include "twain/notify.h"

#include "platform/dsm_link.h"
#include "twain/source_state.h"

void NotifyXferReady() {
  source_state.state = TwainState::kXferReady;
  SendDsmNotification(&source_state.source_identity, &source_state.app_identity, MSG_XFERREADY);
}

void NotifyCloseDSReq() {
  SendDsmNotification(&source_state.source_identity, &source_state.app_identity, MSG_CLOSEDSREQ);
}
