// What the test host takes from its platform: the built source and DSM
// loaded, and the environment the source reads.
#pragma once

#include "abi/twain.h"

// The source's DS_Entry, loaded once and kept loaded.
DSENTRYPROC LoadBuiltSource();
// Opens the built DSM for `app` and registers `callback` for the source's
// notifications, which the source sends to that DSM.
void RegisterWithBuiltDsm(TW_IDENTITY* app, TW_CALLBACKPROC callback);
// Sets (or with a null value removes) a variable the source sees.
void SetTestEnvironment(const char* name, const char* value);
// Where a log of boxes nobody reads goes.
extern const char kNullDevice[];
