/*
 * Takes picture memory from malloc. Handle and bytes are one address, so a failed malloc gives a
 * null handle.
 */
#include "dib_block.h"

#include <cstdlib>

DibBlock NewDibBlock(std::size_t size) {
  auto* bytes = static_cast<uint8_t*>(std::malloc(size));
  return {bytes, bytes};
}

void DiscardDibBlock(DibBlock block) { std::free(block.handle); }
