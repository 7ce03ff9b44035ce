#include "jpeg_peer.h"

// The Windows build has no libjpeg-turbo; the Linux build run beside it is the peer.
std::unique_ptr<JpegPeer> MakeJpegPeer(std::size_t) { return nullptr; }
