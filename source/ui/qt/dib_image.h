// A 24-bit bitmap block (40-byte header, bottom-up rows padded to 4 bytes), as
// decoding makes them, shown as a QImage.
#pragma once

#include <QImage>

// A copy of the block's picture; a null image when the block is null, not a
// 24-bit bitmap, or shorter than its header says.
QImage DibToImage(const void* block);
