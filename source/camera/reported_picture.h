// The picture a host transfer hands over: the current picture at exactly the
// size the host was told before it asked (ReportedWidth x ReportedHeight).
// With "Increase Resolution" on, or for a record whose data is its
// neighbour's, that differs from the decoded size, and a host sizes its
// buffers and reads its rows by what it was told.
#pragma once

// `bitmap`, a packed bitmap of decoding's kind, at exactly width x height:
// resampled by the imaging library, or by our own bilinear scaler without
// it, when its own size differs. Takes ownership; null for a null bitmap, a
// block that is no bitmap of ours, a side beyond 16384 or a lack of memory.
void* ResizePicture(void* bitmap, int width, int height);

// The current picture decoded and brought to the reported size; null when
// decoding gives nothing or the size cannot be made.
void* DecodeReportedPicture();
