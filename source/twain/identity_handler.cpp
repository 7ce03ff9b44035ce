/*
 * Answers DAT_IDENTITY: MSG_GET copies the source's identity out, MSG_OPENDS connects the caller
 * and fills the capability records, and MSG_CLOSEDS disconnects and empties them. An open or close
 * out of order fails with TWCC_SEQERROR.
 */
#include <cstring>

#include "twain/capability_table.h"
#include "twain/handlers.h"
#include "twain/source_error.h"
#include "twain/source_state.h"

TW_UINT16 HandleIdentity(const TripletCall& call) {
  auto* identity = static_cast<TW_IDENTITY*>(call.data);
  switch (call.msg) {
    case MSG_GET: {
      if (identity == nullptr) return FailSilently(TWCC_BADVALUE);
      TW_UINT32 caller_id = identity->Id;
      std::memcpy(identity, &source_state.source_identity, sizeof *identity);
      // The Id the caller passed in survives the whole-structure copy.
      identity->Id = caller_id;
      return TWRC_SUCCESS;
    }
    case MSG_OPENDS:
      if (source_state.state != TwainState::kClosed) {
        return FailWithBox("General failure in response to MSG_OPENDS.  ", TWCC_SEQERROR);
      }
      if (identity == nullptr || call.origin == nullptr) return FailSilently(TWCC_BADVALUE);
      source_state.app_identity = *call.origin;
      // The identity passed in data replaces the one built at load.
      source_state.source_identity = *identity;
      source_state.state = TwainState::kOpen;
      InitCapabilities();
      return TWRC_SUCCESS;
    case MSG_CLOSEDS:
      if (source_state.state < TwainState::kOpen) {
        return FailWithBox("General failure in response to MSG_CLOSEDS.  ", TWCC_SEQERROR);
      }
      // The window is left alone: a host that closes without disabling keeps it up.
      source_state.app_identity.Id = 0;
      source_state.state = TwainState::kClosed;
      ReleaseCapabilities();
      return TWRC_SUCCESS;
    default:
      return FailWithBox("General failure in response to DAT_IDENTITY.  ", TWCC_BADPROTOCOL);
  }
}
