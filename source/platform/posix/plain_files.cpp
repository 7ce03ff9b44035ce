/*
 * Linux file calls for the plain-file interface. The path calls refuse a null or empty path before
 * touching the system, and every file created here gets mode 0644 before the umask.
 */
#include "platform/plain_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>

bool FileExists(const char* path) {
  if (path == nullptr || *path == '\0') return false;
  struct stat info {};
  return stat(path, &info) == 0 && !S_ISDIR(info.st_mode);
}

bool CreateEmptyFile(const char* path) {
  if (path == nullptr || *path == '\0') return false;
  int fd = open(path, O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  // Without O_TRUNC an existing file keeps its contents. A failed close also reports false.
  return close(fd) == 0;
}

bool CreateNewFile(const char* path) {
  if (path == nullptr || *path == '\0') {
    // Sets ENOENT itself, so a caller reading errno after a null or empty path still finds a
    // reason.
    errno = ENOENT;
    return false;
  }
  int fd = open(path, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  return close(fd) == 0;
}

std::size_t LongestPathBytes() { return PATH_MAX - 1; }

// POSIX rename replaces an existing target in one step and sets errno when it fails.
bool RenameOver(const char* from, const char* to) { return std::rename(from, to) == 0; }

bool WriteFilePieces(const char* path, const FilePiece* pieces, std::size_t count) {
  if (path == nullptr || *path == '\0' || (pieces == nullptr && count != 0)) return false;
  int fd = open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  bool ok = true;
  for (std::size_t i = 0; ok && i < count; ++i) {
    const auto* bytes = static_cast<const unsigned char*>(pieces[i].data);
    std::size_t left = pieces[i].length;
    // A piece with null data and a nonzero length stops the writing; the file has already been
    // created or truncated by then.
    if (bytes == nullptr && left != 0) ok = false;
    while (ok && left > 0) {
      ssize_t n = write(fd, bytes, left);
      if (n < 0 && errno == EINTR) continue;
      // A zero-byte write also counts as failure, so the loop cannot spin without progress.
      if (n <= 0) {
        ok = false;
        break;
      }
      bytes += n;
      left -= static_cast<std::size_t>(n);
    }
  }
  // A full disk may only show when the data is flushed at close.
  if (close(fd) != 0) ok = false;
  return ok;
}

// No code-page conversion on Linux: the message shows the path's bytes as they are.
std::string PathText(std::string_view path) { return std::string(path); }
