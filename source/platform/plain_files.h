// Plain files as the source uses them: is a name taken, make an empty file,
// write a file from pieces held in different places, and whole-file reads and
// writes (the raw store's .bar files and the exported pictures).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// True when `path` names an existing entry that is not a directory.
bool FileExists(const char* path);

// Creates `path` as an empty file (0644 before the umask). An existing file is
// left as it is, never truncated. False when the file cannot be created.
bool CreateEmptyFile(const char* path);

// Creates `path` as a new empty file; false, with errno EEXIST, when the name
// is taken already (never someone else's file), or with the system's reason.
bool CreateNewFile(const char* path);

// The longest path, in bytes without its terminating zero, that the
// system's file calls take (Windows' MAX_PATH, POSIX's PATH_MAX, each less
// one): a file the save writes beside another must fit in it too.
std::size_t LongestPathBytes();

// Renames `from` to `to`, replacing a file of that name in one step (Windows'
// rename refuses to). False, with errno set to the reason, when it cannot.
bool RenameOver(const char* from, const char* to);

struct FilePiece {
  const void* data;
  std::size_t length;
};

// Creates or replaces `path` and writes the pieces one after the other. False
// when the file cannot be created or not every byte reached it.
bool WriteFilePieces(const char* path, const FilePiece* pieces, std::size_t count);

// Creates or replaces the file and writes all `length` bytes. False when the
// file cannot be created or not every byte reached it (a full disk, say).
inline bool WriteWholeFile(const char* path, const void* data, std::size_t length) {
  // Refused before the file is touched, so a bad call never truncates it.
  if (data == nullptr && length != 0) return false;
  const FilePiece whole{data, length};
  return WriteFilePieces(path, &whole, 1);
}

// The whole file in a movable memory block the caller frees (FreeBlock), its
// length in `*length` when asked; null when the file cannot be read.
void* ReadWholeFile(const char* path, std::size_t* length = nullptr);

// The whole file into `buffer`, which ends up exactly as long as the file.
// For a reader of many files: the buffer's memory is kept from file to file,
// where a fresh block costs its pages again every time. False, with the
// buffer emptied, when the file cannot be read.
bool ReadWholeFileInto(const char* path, std::vector<uint8_t>& buffer);

// A file name as a message shows it. Names are the system's bytes (on Windows
// in the machine's ANSI code page, as the save dialog's and the files' A calls
// hand them over); messages are UTF-8.
std::string PathText(std::string_view path);
