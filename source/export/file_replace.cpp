#include "export/file_replace.h"

#include <cerrno>
#include <cstdio>

#include "platform/path_separators.h"
#include "platform/plain_files.h"

namespace {
// Plenty for one save; a folder holding this many leftovers of ours has
// something else wrong with it.
constexpr int kTemporaryNameTries = 1000;
// A file's name may be as long as the system allows (255 bytes); its hidden
// temporary name adds a dot and ".savingNNN", so it takes no more of the
// name than leaves room for them.
constexpr std::size_t kTemporaryStemBytes = 240;
constexpr std::size_t kTemporaryAddedBytes = sizeof(".") - 1 + sizeof(".saving999") - 1;
static_assert(kTemporaryNameTries <= 1000, "the added bytes count three digits");

// A whole path may be as long as the system allows too (Windows' 259
// characters are soon reached): a name that fits there keeps its temporary
// in it as well.
std::string TemporaryStem(const std::string& folder, const std::string& name) {
  const std::size_t longest = LongestPathBytes();
  const std::size_t used = folder.size() + kTemporaryAddedBytes;
  const std::size_t room = longest > used ? longest - used : 1;
  const std::size_t stem_bytes = room < kTemporaryStemBytes ? room : kTemporaryStemBytes;
  if (name.size() <= stem_bytes) return name;
  std::size_t cut = stem_bytes;
  // Not in the middle of a character.
  while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80) --cut;
  return name.substr(0, cut);
}
}  // namespace

std::string FolderOf(const std::string& path) {
  const std::size_t slash = LastPathSeparator(path);
  if (slash == std::string::npos) return "";
  if (slash == 0) return path.substr(0, 1);
  return path.substr(0, slash);
}

void KeepError(int* error) {
  if (error != nullptr) *error = errno;
}

bool PutAll(std::FILE* file, const void* data, std::size_t bytes) {
  const auto* p = static_cast<const unsigned char*>(data);
  const std::size_t done = std::fwrite(p, 1, bytes, file);
  if (done == bytes) return true;
  // A short write has failed the file, whatever follows. One more try is only
  // for its reason: some C libraries (Wine's) tell ENOSPC on the write after
  // the one that filled the disk, and EINVAL or nothing on that one.
  errno = 0;
  std::fwrite(p + done, 1, bytes - done, file);
  if (errno == 0) errno = EIO;
  return false;
}

std::string ReserveTemporaryFile(const std::string& path, int* error) {
  const std::size_t slash = LastPathSeparator(path);
  const std::string folder = slash == std::string::npos ? "" : path.substr(0, slash + 1);
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  if (name.empty()) {
    if (error != nullptr) *error = EISDIR;
    return "";
  }
  // Refused here, as the system refuses it: some of its calls (Windows'
  // rename) would take a longer path and leave a file hardly anyone can open.
  if (path.size() > LongestPathBytes()) {
    if (error != nullptr) *error = ENAMETOOLONG;
    return "";
  }
  for (int k = 0; k < kTemporaryNameTries; ++k) {
    std::string candidate = folder + "." + TemporaryStem(folder, name) + ".saving" + std::to_string(k);
    // Made here and now, never someone else's file under that name.
    if (CreateNewFile(candidate.c_str())) return candidate;
    KeepError(error);
    // Only a name already taken is worth another try.
    if (errno != EEXIST) return "";
  }
  return "";
}

bool CommitTemporaryFile(const std::string& temporary, const std::string& path, int* error) {
  if (RenameOver(temporary.c_str(), path.c_str())) return true;
  KeepError(error);
  std::remove(temporary.c_str());
  return false;
}

void DiscardTemporaryFile(const std::string& temporary) {
  if (!temporary.empty()) std::remove(temporary.c_str());
}
