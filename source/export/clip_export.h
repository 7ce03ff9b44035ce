// One clip of the "Save photos" command (export/save_selection.h) as an AVI
// file: a clip start and the clip frames right after it, each frame read from
// the raw store and decoded by the imaging library with the current
// adjustments.
#pragma once

#include <string>

// Frames per second of every clip file.
constexpr int kClipFramesPerSecond = 6;

// Writes the clip of `frames` frames starting at record `start` into `path`
// through a temporary file; true when the file is in place. A frame whose raw
// file is missing or cannot be decoded keeps its time in the file (see
// avi_writer.h); a clip none of whose frames decodes is not written. `error`,
// when given, receives the system's error number of a write the system
// refused, 0 when the clip could not be developed.
bool SaveClip(int start, int frames, const std::string& path, int* error = nullptr);

// The number of frames of the clip starting at record `start`: 1 plus the clip
// frames directly after it.
int ClipFrameCount(int start);

// The raw file number of frame `frame` of the clip at `start`: the frame's own
// record, or the next one when its use_next flag is set; -1 when that lies
// past the table.
int ClipFrameFile(int start, int frame);
