/*
 * Puts the connection, transfer and capability state back to their load-time values.
 */
#include "twain/twain_process_state.h"

#include "twain/capability_table.h"
#include "twain/source_state.h"
#include "twain/transfer_state.h"

void ResetTwainProcessState() {
  ResetSourceState();
  ResetTransferState();
  ResetCapabilities();
}
