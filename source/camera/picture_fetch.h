// One camera picture at a time: the steps the download takes for every
// picture, for callers that fetch only the pictures they are asked for. Both
// work on the picture selected last (SelectPicture) of the open camera.
#pragma once

#include "abi/picture_record.h"

// Reads the selected picture's parameters into record `record` of the picture
// table as the download stores them (the mode model 12 keeps, narrow,
// half-height, selected; no substitution). False, with the record untouched,
// when the store does not take pictures of that size.
bool ReadPictureRecord(int record);

// Models 2 and 3 sometimes deliver a clip frame whose data belongs to the
// next record; the running sum of the accepted pictures' size codes
// (SubstitutionSizeCode), up to and including the frame's own, is how the
// firmware's own software tells which. True when the open camera asked for
// that rule.
bool SubstitutionRuleOn();
// Whether a record of `kind` whose running sum is `subst_counter` takes its
// data from the next record.
bool TakesNextPictureData(int kind, int subst_counter);

enum class FetchResult {
  Stored,      // the picture's file is in the store
  NoBuffer,    // no transfer buffer could be had: nothing was read
  NotWritten,  // read, but no file: no store, or the disk refused it
  Incomplete,  // the file is in the store, but the camera delivered less than
               // the picture's transfer (what it did not send is zeros)
};

// Reads the selected picture's data, aligns its frame and writes record
// `record`'s file (the record's size must already be in the table). The
// record holds the transfer buffer while it is read.
FetchResult FetchPictureData(int record);

// Back to normal mode, the camera ready again, and the connection let go:
// how every session with the camera ends when it went well.
void FinishWithCamera();
