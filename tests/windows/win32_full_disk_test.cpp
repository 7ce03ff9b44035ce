// A full disk under Wine: a small tmpfs that full_disk.sh mounts and names in
// SNAPSRC_FULL_DISK (a Z: path), so the Windows build's writers meet a real
// ERROR_DISK_FULL. A file that does not fit leaves nothing under its name and
// the file that was there before stays as it was.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "export/bmp_writer.h"
#include "platform/memory.h"
#include "platform/plain_files.h"

namespace {

std::string Disk() {
  const char* disk = std::getenv("SNAPSRC_FULL_DISK");
  return disk != nullptr ? disk : "";
}

std::vector<std::string> Names(const std::string& folder) {
  std::vector<std::string> names;
  WIN32_FIND_DATAA found;
  HANDLE search = FindFirstFileA((folder + "\\*").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return names;
  do {
    if (std::strcmp(found.cFileName, ".") != 0 && std::strcmp(found.cFileName, "..") != 0) {
      names.emplace_back(found.cFileName);
    }
  } while (FindNextFileA(search, &found));
  FindClose(search);
  return names;
}

std::string Contents(const std::string& path) {
  std::size_t length = 0;
  void* block = ReadWholeFile(path.c_str(), &length);
  if (block == nullptr) return "";
  std::string text(static_cast<const char*>(LockBlock(block)), length);
  UnlockBlock(block);
  FreeBlock(block);
  return text;
}

// A 640 x 480 24-bit packed bitmap in a movable block: a 921654-byte BMP.
void* LargePicture() {
  const std::size_t rows = 640 * 3 * 480;
  void* block = AllocBlock(40 + rows);
  auto* p = static_cast<uint8_t*>(LockBlock(block));
  const int32_t header[] = {40, 640, 480};
  std::memcpy(p, header, sizeof header);
  const uint16_t planes_bits[] = {1, 24};
  std::memcpy(p + 12, planes_bits, sizeof planes_bits);
  std::memset(p + 40, 0x5A, rows);
  UnlockBlock(block);
  return block;
}

TEST(Win32FullDisk, AFileThatDoesNotFitLeavesTheOldOneAndNothingElse) {
  const std::string disk = Disk();
  if (disk.empty()) GTEST_SKIP() << "no small disk mounted (full_disk.sh mounts one as root)";
  const std::string old_picture(400000, 'o');
  const std::string transfer = disk + "\\transfer.bmp";
  ASSERT_TRUE(WriteWholeFile(transfer.c_str(), old_picture.data(), old_picture.size()));

  // The file transfer's BMP.
  void* picture = LargePicture();
  EXPECT_FALSE(WriteDibAsBmp(picture, transfer.c_str()));
  FreeBlock(picture);
  EXPECT_EQ(Contents(transfer), old_picture);
  EXPECT_EQ(Names(disk), std::vector<std::string>{"transfer.bmp"});

  // The raw store's whole-file write tells a file that did not fit.
  const std::string raw(300000, 'r');
  const std::string bar = disk + "\\0000.bar";
  EXPECT_FALSE(WriteWholeFile(bar.c_str(), raw.data(), raw.size()));
}

}  // namespace
