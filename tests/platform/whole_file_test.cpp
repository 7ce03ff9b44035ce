/*
 * Tests WriteWholeFile, ReadWholeFile and ReadWholeFileInto on files in a TempDir: a write
 * replaces the whole file, an empty file reads back as an empty result rather than a failure, and
 * each failing path returns false or nullptr.
 */
#include "platform/plain_files.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "platform/memory.h"
#include "support/temp_dir.h"

namespace {

TEST(WholeFile, WritesReplacesAndReadsBack) {
  TempDir dir;
  std::string path = dir.File("0000.bar");
  ASSERT_TRUE(WriteWholeFile(path.c_str(), "a longer first version", 22));
  // The shorter second write must cut the file, so 6 bytes read back, not 22.
  ASSERT_TRUE(WriteWholeFile(path.c_str(), "second", 6));
  std::size_t length = 0;
  // The block comes back with its length, is read through BlockLock and is freed with FreeBlock.
  void* block = ReadWholeFile(path.c_str(), &length);
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(length, 6u);
  EXPECT_EQ(std::memcmp(BlockLock(block).bytes(), "second", 6), 0);
  FreeBlock(block);

  // No data and zero length still write a file, which reads back as a non-null block of length 0,
  // unlike a missing file.
  ASSERT_TRUE(WriteWholeFile(path.c_str(), nullptr, 0));
  block = ReadWholeFile(path.c_str(), &length);
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(length, 0u);
  FreeBlock(block);
}

TEST(WholeFile, FailuresAreReportedNotHidden) {
  TempDir dir;
  EXPECT_FALSE(WriteWholeFile(dir.File("missing/dir/x.bar").c_str(), "x", 1));
  EXPECT_FALSE(WriteWholeFile(dir.path().c_str(), "x", 1));  // a directory
  // /dev/full lets the file open and fails the write, so the error must come from writing.
  EXPECT_FALSE(WriteWholeFile("/dev/full", "x", 1));         // the disk is full
  EXPECT_EQ(ReadWholeFile(dir.File("absent.bar").c_str()), nullptr);
  EXPECT_EQ(ReadWholeFile(dir.path().c_str()), nullptr);
}

// One buffer for file after file: it takes each file's length exactly,
// whether it grows or shrinks, keeps none of the bytes of the one before, and
// is left empty (not holding the last file) when a read fails.
TEST(WholeFile, ReadsIntoOneBufferFileAfterFile) {
  TempDir dir;
  const std::string longer = dir.File("0000.bar"), shorter = dir.File("0001.bar"), empty = dir.File("0002.bar");
  ASSERT_TRUE(WriteWholeFile(longer.c_str(), "a longer file", 13));
  ASSERT_TRUE(WriteWholeFile(shorter.c_str(), "short", 5));
  ASSERT_TRUE(WriteWholeFile(empty.c_str(), nullptr, 0));
  auto text = [](const std::vector<uint8_t>& b) { return std::string(b.begin(), b.end()); };

  // Three bytes to begin with, fewer than the first file holds.
  std::vector<uint8_t> buffer(3, 'x');
  ASSERT_TRUE(ReadWholeFileInto(longer.c_str(), buffer));
  EXPECT_EQ(text(buffer), "a longer file");
  ASSERT_TRUE(ReadWholeFileInto(shorter.c_str(), buffer));
  EXPECT_EQ(text(buffer), "short");
  ASSERT_TRUE(ReadWholeFileInto(longer.c_str(), buffer));
  EXPECT_EQ(text(buffer), "a longer file");
  ASSERT_TRUE(ReadWholeFileInto(empty.c_str(), buffer));
  EXPECT_TRUE(buffer.empty());

  for (const std::string& unreadable : {dir.File("absent.bar"), dir.path()}) {
    // The buffer is refilled before each failing read, so the empty check shows the failure
    // cleared it.
    ASSERT_TRUE(ReadWholeFileInto(shorter.c_str(), buffer));
    EXPECT_FALSE(ReadWholeFileInto(unreadable.c_str(), buffer)) << unreadable;
    EXPECT_TRUE(buffer.empty()) << unreadable;
  }
  // A null path fails.
  EXPECT_FALSE(ReadWholeFileInto(nullptr, buffer));
}

}  // namespace
