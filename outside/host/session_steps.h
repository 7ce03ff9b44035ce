// The steps of a TWAIN session that both snapgrabs take the same way,
// Qt-free, each printed to snapgrab's log as it happens: opening the DSM and
// the source and enabling it, receiving one picture of a batch and ending its
// transfer, and closing everything again. The shells decide when each step
// runs (always from their event loop, never inside the source's call) and
// what becomes of a picture.
#pragma once

#include <string>

#include "host_options.h"
#include "rgb_picture.h"
#include "twain_link.h"

// Loads the DSM, opens it with `manager_parent` (the window itself: the link
// hands the DSM a pointer to it), opens the source with the
// notification handler, sets the transfer mechanism (acquire only) and
// enables the source with `enable_parent`. False with a message on the way.
bool OpenAndEnableSource(TwainLink& link, const HostOptions& options, const std::string& dsm_path,
                         void* manager_parent, void* enable_parent, TwainLink::NotificationHandler handler,
                         void* context, std::string* error);

// Receives the next picture of a batch (`bmp_path` for a file transfer) and
// ends its transfer; a failed end resets the batch. `received` tells whether
// `picture` holds it; the count of transfers still pending is returned.
int ReceiveAndEndTransfer(TwainLink& link, XferMechanism xfer, const std::string& bmp_path, RgbPicture* picture,
                          bool* received);

// Disables and closes what is open, the DSM last.
void CloseSourceAndManager(TwainLink& link);
