// What the backend tells a person who asks: with SANE_DEBUG_SNAPSRC set to 1
// or more (SANE's convention for a backend's messages), each failure the
// statuses can only hint at is explained in one line on stderr.
#pragma once

void ScanLog(const char* format, ...) __attribute__((format(printf, 1, 2)));
