// One picture received from an enabled source in transfer state, with any of
// the three mechanisms, Qt-free: the block, strips or file the source hands
// over are checked and turned into plain RGB rows, and everything the
// application was given is freed. Shared by both snapgrabs.
#pragma once

#include <string>

#include "host_options.h"
#include "rgb_picture.h"
#include "twain_link.h"

// `bmp_path` is where a file transfer writes (the file is removed once read).
// False, with the reason in `error`, when the transfer or the picture failed;
// the caller still ends the transfer.
bool ReceivePicture(TwainLink& link, XferMechanism xfer, const std::string& bmp_path, RgbPicture* picture,
                    std::string* error);

// The ICAP_XFERMECH value of a mechanism.
TW_UINT16 MechanismValue(XferMechanism xfer);
