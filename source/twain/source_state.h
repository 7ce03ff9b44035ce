// What the source keeps about its one connection, for as long as it is loaded.
#pragma once

#include "abi/twain.h"
#include "platform/window_ref.h"

// Where the connection stands, by the standard's numbers: the source is only
// ever seen in states 3 to 7.
enum class TwainState : int {
  kClosed = 3,        // loaded, no application has opened it
  kOpen = 4,          // MSG_OPENDS: capabilities can be negotiated
  kEnabled = 5,       // MSG_ENABLEDS: the user interface is up
  kXferReady = 6,     // MSG_XFERREADY sent: the host may ask for pictures
  kTransferring = 7,  // a picture is being handed over
};

struct SourceState {
  TW_IDENTITY source_identity;  // reported for DAT_IDENTITY; the DSM's copy after MSG_OPENDS
  TW_IDENTITY app_identity;     // Id 0 means no application is connected
  TwainState state;
  TW_STATUS status;             // condition of the last failure, read and cleared by DAT_STATUS
  WindowRef main_window;        // the window made at MSG_ENABLEDS, or none
  WindowRef owner_window;       // hParent of the last MSG_ENABLEDS: owner of every error box
  void* instance;               // the library's own module
};

extern SourceState source_state;

// Back to the state of a freshly loaded library, before load-time initialisation.
void ResetSourceState();

// Load-time initialisation: the identity from string resources 3, 0, 1, 2 and the
// "TwainName" setting. False for a null instance, which fails the load.
bool InitSourceAtLoad(void* instance);
