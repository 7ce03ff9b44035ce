#include "platform/plain_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <new>

#include "platform/memory.h"

void* ReadWholeFile(const char* path, std::size_t* length) {
  if (path == nullptr) return nullptr;
  int fd = open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return nullptr;
  struct stat info {};
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    close(fd);
    return nullptr;
  }
  auto size = static_cast<std::size_t>(info.st_size);
  // An empty file still gets a block, so that null keeps meaning "unreadable".
  auto* block = static_cast<unsigned char*>(AllocBlock(size == 0 ? 1 : size));
  if (block == nullptr) {
    close(fd);
    return nullptr;
  }
  std::size_t got = 0;
  while (got < size) {
    ssize_t n = read(fd, block + got, size - got);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    got += static_cast<std::size_t>(n);
  }
  close(fd);
  if (got != size) {
    FreeBlock(block);
    return nullptr;
  }
  if (length != nullptr) *length = size;
  return block;
}

bool ReadWholeFileInto(const char* path, std::vector<uint8_t>& buffer) {
  // Not cleared first: a resize to the length it had keeps the bytes as they
  // are instead of zeroing them all before the read overwrites them.
  int fd = path == nullptr ? -1 : open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    buffer.clear();
    return false;
  }
  struct stat info {};
  bool complete = false;
  if (fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) {
    const auto size = static_cast<std::size_t>(info.st_size);
    try {
      buffer.resize(size);
      std::size_t got = 0;
      while (got < size) {
        ssize_t n = read(fd, buffer.data() + got, size - got);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        got += static_cast<std::size_t>(n);
      }
      complete = got == size;
    } catch (const std::bad_alloc&) {
    }
  }
  close(fd);
  if (!complete) buffer.clear();
  return complete;
}
