// Full disks and unusable folders under Wine: small tmpfs disks that
// full_disk.sh mounts in the folder it names in SNAPSRC_FULL_DISK (a Z: path),
// so the Windows build's writers meet a real ERROR_DISK_FULL, and the Linux
// build's simcam it serves in SNAPSRC_DEVICES. A file that does not fit leaves
// nothing under its name, what was saved or downloaded before stays, and the
// message names the cause.
#include <gtest/gtest.h>
#include <windows.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "camera/imaging_library.h"
#include "camera/picture_store.h"
#include "camera/picture_table.h"
#include "export/bmp_writer.h"
#include "platform/memory.h"
#include "platform/message_box.h"
#include "platform/plain_files.h"
#include "platform/save_dialog.h"
#include "support/com_apartment.h"
#include "support/sandbox.h"
#include "support/scoped_ui_services.h"
#include "ui/rules/main_window_commands.h"

namespace {

std::string Env(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

// Read before a sandbox points SNAPSRC_DEVICES at a folder of its own.
const std::string kCamera = Env("SNAPSRC_DEVICES");

// One of full_disk.sh's disks, as Windows names it; empty without them.
std::string Disk(const char* name) {
  const std::string disks = Env("SNAPSRC_FULL_DISK");
  if (disks.empty()) return "";
  std::string path = disks + "\\" + name;
  for (char& c : path) c = c == '/' ? '\\' : c;
  return path;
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
  const std::string disk = Disk("disk");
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
  errno = 0;
  EXPECT_FALSE(WriteWholeFile(bar.c_str(), raw.data(), raw.size()));
  EXPECT_EQ(errno, ENOSPC) << "the reason a message gives";
}

// A shell that keeps nothing: the commands' messages go to the sandbox's
// unattended log or to the person a test installs.
class QuietShell final : public MainWindowShell {
 public:
  WindowRef Handle() override { return nullptr; }
  void EnableControl(MainControlId, bool) override {}
  void ShowCounter(MainControlId, const std::string&) override {}
  void RedrawCells() override {}
  void RedrawCellNow(int) override {}
  void RunAdjustmentDialog() override {}
  void ViewItem(int) override {}
  void ReleaseNow() override {}
};

const char kNoRoom[] =
    "\tThere is no room to keep the photos.\\n\\nPlease check the temporary folder, then try again.\\n\tOK\tOK";

std::string NotSaved(int saved, int failed, const std::string& path, const std::string& reason) {
  std::string text = "Files saved: ";
  text += std::to_string(saved);
  text += "\nFiles not saved: ";
  text += std::to_string(failed);
  text += "\n\n" + path + " could not be saved: " + reason;
  return text + "\n\nPlease check the disk and the folder, then try again.\n";
}

// The message as the unattended log keeps it: its line breaks written out.
std::string Logged(const std::string& caption, const std::string& text) {
  std::string line = caption + "\t";
  for (char c : text) line += c == '\n' ? std::string("\\n") : std::string(1, c);
  return line + "\tOK\tOK";
}

bool IsJpeg(const std::string& bytes) {
  return bytes.size() > 4 && bytes.compare(0, 2, "\xFF\xD8") == 0 && bytes.compare(bytes.size() - 2, 2, "\xFF\xD9") == 0;
}

// A RIFF file (an AVI) or a BMP whose header's length is the file's.
bool IsWhole(const std::string& bytes, const char* magic) {
  const std::size_t at = std::strlen(magic) == 4 ? 4 : 2;
  if (bytes.size() < at + 4 || bytes.compare(0, std::strlen(magic), magic) != 0) return false;
  uint32_t length = 0;
  std::memcpy(&length, bytes.data() + at, sizeof length);
  return length + (at == 4 ? 8u : 0u) == bytes.size();
}

// The save dialog answered with `path`, and then, before a file is written,
// the world changes (`then`); the messages are kept as a person reads them.
class ChangingWorld final : public SaveDialogUi, public MessageBoxUi {
 public:
  ChangingWorld(std::string path, std::function<void()> then) : path_(std::move(path)), then_(std::move(then)) {}
  MessageAnswer Ask(WindowRef, std::string_view, std::string_view text, MessageButtons, MessageIcon) override {
    told.emplace_back(text);
    return MessageAnswer::Ok;
  }
  bool Ask(WindowRef, SaveDialogChoice* choice) override {
    choice->path = path_;
    choice->filter_index = kSaveFilterJpeg;
    then_();
    return true;
  }
  std::vector<std::string> told;

 private:
  std::string path_;
  std::function<void()> then_;
};

// The main window's commands on full_disk.sh's camera: two 320 x 240 photos,
// then two clips of four frames.
class Win32FullDiskCamera : public ::testing::Test, public Sandbox {
 protected:
  void SetUp() override {
    if (Disk("store").empty() || kCamera.empty()) GTEST_SKIP() << "no small disks and camera (full_disk.sh, as root)";
    env_.Set("SNAPSRC_DEVICES", kCamera);
    ASSERT_TRUE(CreateDirectoryA(File("tmp").c_str(), nullptr));
    env_.Set("TMP", File("tmp"));
    LoadImagingLibraryFrom(SNAPSRC_BIN_DIR);
    ASSERT_NE(imaging_library.IP_hDIB, nullptr);
  }
  void TearDown() override {
    DeletePictureStore();
    UnloadImagingLibrary();
  }

  // A download into a new store in `temporary`, as the window's button runs it.
  void Download(const std::string& temporary) {
    DeletePictureStore();
    env_.Set("TMP", temporary);
    ASSERT_TRUE(CreatePictureStore());
    commands_.Send(Command::kDownload);
  }
  void Select(int kind) {
    for (int i = 0; i < picture_table.picture_count; ++i) {
      picture_table.records[i].selected = picture_table.records[i].kind == kind ? 1 : 0;
    }
  }

  ComApartment com_for_the_search_;
  QuietShell shell_;
  MainWindowCommands commands_{shell_, false};
};

TEST_F(Win32FullDiskCamera, AStoreFillingUpMidDownloadKeepsWhatArrivedAndSaysSo) {
  Download(File("tmp"));
  ASSERT_EQ(picture_table.item_count, 4);
  const std::string first = Contents(std::string(picture_store.store_dir) + "\\0000.bar");
  ASSERT_FALSE(first.empty());
  ASSERT_TRUE(Boxes().empty());

  // Room for the first photo only.
  Download(Disk("store"));
  EXPECT_EQ(picture_table.item_count, 1);
  EXPECT_EQ(Names(picture_store.store_dir), std::vector<std::string>{"0000.bar"});
  EXPECT_EQ(Contents(std::string(picture_store.store_dir) + "\\0000.bar"), first);
  EXPECT_EQ(Boxes(), std::vector<std::string>{kNoRoom});
}

TEST_F(Win32FullDiskCamera, SavingFillsTheDiskOnTheSecondFileKeepsTheFirstAndNamesTheCause) {
  Download(File("tmp"));
  ASSERT_EQ(picture_table.item_count, 4);
  const struct {
    const char* what;
    int kind;
    const char* disk;
    const char* answer;
    const char* first;
    const char* magic;
    const char* second;
  } cases[] = {
      {"photos as BMP", kPicturePhoto, "photos", "photo.bmp;bmp", "photo001.bmp", "BM", "photo002.bmp"},
      {"clips", kPictureClipStart, "clips", "photo.jpg", "video001.avi", "RIFF", "video002.avi"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string disk = Disk(c.disk);
    WriteWholeFile(File("boxes.log").c_str(), "", 0);
    Select(c.kind);
    env_.Set("SNAPSRC_SAVE_AS", disk + "\\" + c.answer);
    commands_.Send(Command::kSave);
    EXPECT_EQ(Names(disk), std::vector<std::string>{c.first});
    EXPECT_TRUE(IsWhole(Contents(disk + "\\" + c.first), c.magic));
    EXPECT_EQ(Boxes(), std::vector<std::string>{Logged(
                           "Save photos", NotSaved(1, 1, disk + "\\" + c.second, "No space left on device"))});
  }
}

TEST_F(Win32FullDiskCamera, AFolderRemovedOrReadOnlyOrANameTooLongIsToldAndLosesNothing) {
  Download(File("tmp"));
  ASSERT_EQ(picture_table.item_count, 4);
  Select(kPicturePhoto);
  const std::string disk = Disk("folders");
  // The longest path Windows' calls take: MAX_PATH less its terminating zero
  // (Wine's take one more character, which the save refuses as Windows does).
  const auto name_of = [&](std::size_t path_length, const std::string& folder) {
    return std::string(path_length - folder.size() - std::strlen("\\001.jpg"), 'n') + ".jpg";
  };
  const struct {
    const char* what;
    std::size_t path_length;  // of the first file, when the name is made to measure
    bool removed;             // the folder goes between the choice and the writing
    bool read_only;           // the folder is on a disk mounted read-only
    const char* reason;       // empty: everything saved
  } cases[] = {
      {"the folder removed", 0, true, false, "No such file or directory"},
      {"a read-only folder", 0, false, true, "Permission denied"},
      {"a name at the longest", MAX_PATH - 1, false, false, ""},
      {"a name beyond the longest", MAX_PATH, false, false, "File name too long"},
  };
  env_.Unset("SNAPSRC_UNATTENDED");  // the world answers, not the log
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string folder = c.read_only ? Disk("readonly") : disk + "\\" + std::to_string(&c - cases);
    if (!c.read_only) {
      ASSERT_TRUE(CreateDirectoryA(folder.c_str(), nullptr));
    }
    const std::string base = c.path_length == 0 ? "photo.jpg" : name_of(c.path_length, folder);
    ChangingWorld world(folder + "\\" + base, [&] {
      if (c.removed) RemoveDirectoryA(folder.c_str());
    });
    {
      const ScopedUiServices person({.message_boxes = &world, .save_dialog = &world});
      commands_.Send(Command::kSave);
    }
    const std::string stem = folder + "\\" + base.substr(0, base.size() - 4);
    if (*c.reason == '\0') {
      EXPECT_EQ(stem.size() + std::strlen("001.jpg"), c.path_length);
      EXPECT_TRUE(IsJpeg(Contents(stem + "001.jpg")));
      EXPECT_TRUE(IsJpeg(Contents(stem + "002.jpg")));
      EXPECT_EQ(world.told, std::vector<std::string>{"Files are saved completely."});
      continue;
    }
    EXPECT_EQ(world.told, std::vector<std::string>{NotSaved(0, 2, stem + "001.jpg", c.reason)});
    EXPECT_TRUE(Names(folder).empty());
  }
}

}  // namespace
