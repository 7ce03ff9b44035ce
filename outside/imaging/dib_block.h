// The memory a developed picture is handed over in: what the platform's
// callers free. On Windows a movable global block, returned locked once (the
// caller unlocks it once and frees it with GlobalFree); on Linux a malloc block
// whose handle is its address.
#pragma once

#include <cstddef>
#include <cstdint>

struct DibBlock {
  void* handle = nullptr;    // what IP_hDIB returns; null on failure
  uint8_t* bytes = nullptr;  // where the library writes the picture
};

DibBlock NewDibBlock(std::size_t size);
void DiscardDibBlock(DibBlock block);  // for a picture that could not be made
