// The source's pictures, cursor and icon from the resources compiled into
// SNAPSRC.DS (source/resources/win32/snapsrc.rc), in the forms GDI draws.
#pragma once

#include <windows.h>

// The module that holds this code, and with it the resources: SNAPSRC.DS
// inside a host, never the host's own program.
HINSTANCE SourceModule();

// Picture `id` (artwork_table.h) as a DIB section in its own depth: the 8-bit
// skin with its colour table, 24-bit opaque pictures, and 32-bit pictures
// with their alpha premultiplied, ready for AlphaBlend. The caller deletes
// it; null for an id without a picture.
HBITMAP LoadArtBitmap(int id);

// The hand cursor (403), shared: it lives as long as the module and is never
// destroyed by its users.
HCURSOR LoadHandCursor();

// The progress icon (404) at `side` pixels (16 or 32 are stored; other sizes
// are scaled from the nearest). The caller destroys it.
HICON LoadArtIcon(int side);
