// Writing a file so that an old one of the same name survives until the new
// one is complete: the writer fills a fresh temporary file in the same folder,
// and only a complete file is renamed over the old name (an atomic step on
// one file system). A failed write leaves the old file as it was.
#pragma once

#include <cstdio>
#include <string>

// Reserves a new, empty temporary file beside `path` (same folder, a hidden
// name made from the file's own) and returns its name; empty when none could
// be made (no such folder, no permission), with `error`, when given, set to
// the system's reason.
std::string ReserveTemporaryFile(const std::string& path, int* error = nullptr);

// Moves the complete temporary file over `path`. False, with the temporary
// file removed, `path` untouched and `error`, when given, set to the system's
// reason, when that cannot be done.
bool CommitTemporaryFile(const std::string& temporary, const std::string& path, int* error = nullptr);

// errno into `error` when that is given: how every writer here reports the
// system's reason for a failure.
void KeepError(int* error);

// Writes all `bytes` to the stream. False, with the system's reason in errno
// (never 0), when they did not all go: a stream may take fewer than it is
// given when the disk fills, and Windows' C library then may give no reason
// (Wine's says EINVAL); the next try gives it.
bool PutAll(std::FILE* file, const void* data, std::size_t bytes);

// Removes a temporary file that will not be used.
void DiscardTemporaryFile(const std::string& temporary);

// The folder part of a path with "/" or "\" separators: "" for a bare name,
// the separator itself for a file in the root.
std::string FolderOf(const std::string& path);
