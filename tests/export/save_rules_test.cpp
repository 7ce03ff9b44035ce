// The save target's rules, the save dialog's answers and setup, the BMP writer
// and the replacement through a temporary file.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFileDialog>
#include <QImage>
#include <QTimer>

#include "export/bmp_writer.h"
#include "export/file_replace.h"
#include "export/save_target.h"
#include "export_fixture.h"
#include "platform/qt/qt_host.h"
#include "platform/save_dialog.h"
#include "support/sandbox.h"
#include "support/temp_dir.h"
#include "ui/qt/save_dialog.h"

TEST(SaveTargetTest, BaseNamesLoseOnlyTheLastExtension) {
  struct Case {
    const char* path;
    int filter;
    const char* base;
    int offset;
    const char* first_photo;
    const char* first_clip;
  };
  // offset is where the file name starts, the length of the folder part: "/pics/" is 6,
  // "/my.pics/" 9, "C:\Pics\" 8. Clip names keep that folder part and use "video" in place of the
  // name, so the photo's name never appears in them. Filter 1 is JPEG and 2 is BMP. "/pics/trip."
  // keeps its trailing dot, giving "trip.001.jpg".
  const Case cases[] = {
      {"/pics/photo", 1, "/pics/photo", 6, "/pics/photo001.jpg", "/pics/video001.avi"},
      {"/pics/photo.jpg", 1, "/pics/photo", 6, "/pics/photo001.jpg", "/pics/video001.avi"},
      {"/pics/trip", 2, "/pics/trip", 6, "/pics/trip001.bmp", "/pics/video001.avi"},
      {"/pics/my.trip.jpg", 1, "/pics/my.trip", 6, "/pics/my.trip001.jpg", "/pics/video001.avi"},
      // The filter decides the type, never the typed extension.
      {"/pics/holiday.jpg", 2, "/pics/holiday", 6, "/pics/holiday001.bmp", "/pics/video001.avi"},
      {"/pics/trip.", 1, "/pics/trip.", 6, "/pics/trip.001.jpg", "/pics/video001.avi"},
      // A dot in a folder name is not an extension.
      {"/my.pics/trip", 1, "/my.pics/trip", 9, "/my.pics/trip001.jpg", "/my.pics/video001.avi"},
      // The root folder.
      {"/photo.jpg", 1, "/photo", 1, "/photo001.jpg", "/video001.avi"},
      // No folder at all: clips go to the working folder.
      {"photo.jpg", 1, "photo", 0, "photo001.jpg", "./video001.avi"},
      // Windows paths: the clips keep the path's own separator.
      {"C:\\Pics\\photo.jpg", 1, "C:\\Pics\\photo", 8, "C:\\Pics\\photo001.jpg", "C:\\Pics\\video001.avi"},
      {"C:\\Pics\\holiday.jpg", 2, "C:\\Pics\\holiday", 8, "C:\\Pics\\holiday001.bmp", "C:\\Pics\\video001.avi"},
      {"C:\\my.pics\\trip", 1, "C:\\my.pics\\trip", 11, "C:\\my.pics\\trip001.jpg", "C:\\my.pics\\video001.avi"},
      {"C:\\photo.jpg", 1, "C:\\photo", 3, "C:\\photo001.jpg", "C:\\video001.avi"},
      {"C:/Pics\\photo.jpg", 1, "C:/Pics\\photo", 8, "C:/Pics\\photo001.jpg", "C:/Pics\\video001.avi"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    SaveTarget target;
    // SaveTypeOfFilter turns the dialog's filter index into the save type.
    ASSERT_TRUE(ApplySavePath(c.path, SaveTypeOfFilter(c.filter), &target));
    EXPECT_EQ(target.save_base, c.base);
    // The expected type is read from the suffix of the first photo name.
    EXPECT_EQ(target.save_type, std::string_view(c.first_photo).ends_with(".bmp") ? SaveType::kBmp : SaveType::kJpeg);
    EXPECT_EQ(target.save_name_offset, c.offset);
    EXPECT_EQ(PhotoFileName(target, 1), c.first_photo);
    EXPECT_EQ(ClipFileName(target, 1), c.first_clip);
  }
}

TEST(SaveTargetTest, NumbersGrowPastThreeDigits) {
  SaveTarget target;
  ASSERT_TRUE(ApplySavePath("/pics/photo.jpg", SaveTypeOfFilter(1), &target));
  // Numbers are padded to three digits and simply widen beyond 999.
  EXPECT_EQ(PhotoFileName(target, 999), "/pics/photo999.jpg");
  EXPECT_EQ(PhotoFileName(target, 1000), "/pics/photo1000.jpg");
  EXPECT_EQ(ClipFileName(target, 1000), "/pics/video1000.avi");
}

TEST(SaveTargetTest, UnusablePathsAreRefused) {
  SaveTarget target;
  // An empty path is refused.
  EXPECT_FALSE(ApplySavePath("", SaveType::kJpeg, &target));
  // A path ending in a separator leaves no name to number, so it is refused.
  EXPECT_FALSE(ApplySavePath("/pics/", SaveType::kJpeg, &target));
  EXPECT_FALSE(ApplySavePath("C:\\Pics\\", SaveType::kJpeg, &target));
  // One character beyond kMaxSavePath is refused.
  EXPECT_FALSE(ApplySavePath("/" + std::string(kMaxSavePath, 'a'), SaveType::kJpeg, &target));
}

TEST(SaveDialogTest, UnattendedAnswers) {
  struct Case {
    const char* value;
    bool accepted;
    const char* path;
    int filter;
  };
  // A trailing ";jpg" or ";bmp" chooses the filter and is dropped; any other text after ";" stays
  // in the path, with JPEG as the filter. An empty path is refused even when a filter is given.
  const Case cases[] = {
      {"/pics/photo", true, "/pics/photo", kSaveFilterJpeg},
      {"/pics/photo;jpg", true, "/pics/photo", kSaveFilterJpeg},
      {"/pics/photo;bmp", true, "/pics/photo", kSaveFilterBmp},
      {"/pics/a;b", true, "/pics/a;b", kSaveFilterJpeg},
      {"", false, "", 0},
      {";bmp", false, "", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    SaveDialogChoice choice;
    EXPECT_EQ(ParseSaveAsAnswer(c.value, &choice), c.accepted);
    if (c.accepted) {
      EXPECT_EQ(choice.path, c.path);
      EXPECT_EQ(choice.filter_index, c.filter);
    }
  }
}

TEST(SaveDialogTest, UnattendedDialogCancelsWithoutAnAnswerAndKeepsTheFilter) {
  Sandbox sandbox;  // unattended, its boxes in its log
  // Dialog state is global, so it is reset before and after the test.
  ResetSaveDialogState();
  SaveDialogChoice choice;
  sandbox.env().Unset("SNAPSRC_SAVE_AS");
  // With no answer in the environment, the unattended dialog counts as cancelled.
  EXPECT_FALSE(ShowSaveDialog(nullptr, &choice));
  sandbox.env().Set("SNAPSRC_SAVE_AS", "/pics/x;bmp");
  EXPECT_TRUE(ShowSaveDialog(nullptr, &choice));
  // The filter from the answer is remembered for the next dialog.
  EXPECT_EQ(save_dialog_state.filter_index, kSaveFilterBmp);
  ResetSaveDialogState();
}

TEST(SaveDialogTest, QtDialogOffersBothTypesInOrderAndStartsWithPhoto) {
  ASSERT_TRUE(EnsureQtApplication());
  for (int remembered : {kSaveFilterJpeg, kSaveFilterBmp}) {
    // The remembered filter must be set before ConfigureSaveDialog reads it.
    save_dialog_state.filter_index = remembered;
    QFileDialog dialog;
    // Qt's own widget dialog is used, so its filters and options can be read back.
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    ConfigureSaveDialog(dialog);
    EXPECT_EQ(dialog.nameFilters(), (QStringList{"JPG File (*.jpg)", "BMP File (*.bmp)"}));
    // Filter indices start at 1, so filter k is nameFilters()[k - 1].
    EXPECT_EQ(dialog.selectedNameFilter(), dialog.nameFilters()[remembered - 1]);
    EXPECT_EQ(dialog.acceptMode(), QFileDialog::AcceptSave);
    // The dialog does not ask about overwriting; the save command asks its own replacement
    // question.
    EXPECT_TRUE(dialog.testOption(QFileDialog::DontConfirmOverwrite));
    // With no default suffix, a typed name gets no extension added, and the chosen filter alone
    // sets the type.
    EXPECT_TRUE(dialog.defaultSuffix().isEmpty());
    ASSERT_FALSE(dialog.selectedFiles().isEmpty());
    // The dialog starts with "photo" as the file name.
    EXPECT_TRUE(dialog.selectedFiles().first().endsWith("/photo"));
  }
  ResetSaveDialogState();
}

// The real dialog, answered by a timer as a user would: a name typed with one
// extension and the other filter chosen.
TEST(SaveDialogTest, QtDialogReturnsThePathAndTheChosenFilterAndRemembersIt) {
  ASSERT_TRUE(EnsureQtApplication());
  Sandbox dir;
  // With the variable unset, ShowSaveDialog opens the real Qt dialog.
  dir.env().Unset("SNAPSRC_UNATTENDED");  // the real dialog
  ResetSaveDialogState();
  for (int filter : {kSaveFilterBmp, kSaveFilterJpeg}) {
    // A zero-delay single shot runs once the modal dialog's event loop is spinning, which is why
    // it is armed before ShowSaveDialog.
    QTimer::singleShot(0, [&] {
      auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
      ASSERT_NE(dialog, nullptr);
      dialog->setDirectory(QString::fromStdString(dir.path()));
      // The BMP round picks the filter opposite to the typed ".jpg".
      dialog->selectNameFilter(dialog->nameFilters()[filter - 1]);
      dialog->selectFile(QString::fromStdString(dir.File("holiday.jpg")));
      static_cast<QDialog*>(dialog)->accept();
    });
    SaveDialogChoice choice;
    ASSERT_TRUE(ShowSaveDialog(nullptr, &choice));
    // The path comes back as typed, ".jpg" included, and the filter is reported separately.
    EXPECT_EQ(choice.path, dir.File("holiday.jpg"));
    EXPECT_EQ(choice.filter_index, filter);
    EXPECT_EQ(save_dialog_state.filter_index, filter);
  }
  // The last round rejects the dialog, which ShowSaveDialog reports as false.
  QTimer::singleShot(0, [] {
    if (QWidget* dialog = QApplication::activeModalWidget()) qobject_cast<QDialog*>(dialog)->reject();
  });
  SaveDialogChoice choice;
  EXPECT_FALSE(ShowSaveDialog(nullptr, &choice));
  ResetSaveDialogState();
}

TEST(BmpWriterTest, HeaderAndLengthOfA320x240Photo) {
  std::vector<uint8_t> header = BuildBmpHeader(320, 240);
  ASSERT_EQ(header.size(), 54u);
  EXPECT_EQ(header[0], 'B');
  EXPECT_EQ(header[1], 'M');
  // The file size is little-endian at offset 2: 54 + 230400 = 230454, which needs only three
  // bytes.
  EXPECT_EQ(header[2] | header[3] << 8 | header[4] << 16, 230454);
  // Pixel data begins at offset 54, right after the 14-byte file header and the 40-byte info
  // header.
  EXPECT_EQ(header[10], 54);
  EXPECT_EQ(header[14], 40);
  // Offset 26 holds one plane, and offset 28 holds 24 bits per pixel.
  EXPECT_EQ(header[26], 1);
  EXPECT_EQ(header[28], 24);
  // The image size at offset 34 is 320*240*3 = 230400 bytes.
  EXPECT_EQ(header[34] | header[35] << 8 | header[36] << 16, 230400);
  EXPECT_EQ(BmpFileBytes(320, 240), 230454u);
}

TEST(BmpWriterTest, QtReadsThePixelsBack) {
  TempDir dir;
  const int w = 6, h = 3;  // 18-byte rows: the writer pads them to 20
  std::vector<uint8_t> bits(static_cast<std::size_t>(w) * h * 3);
  // i*7 wraps modulo 256, so neighbouring bytes differ and any channel swap or shifted row would
  // show.
  for (std::size_t i = 0; i < bits.size(); ++i) bits[i] = static_cast<uint8_t>(i * 7);
  ASSERT_TRUE(WriteBmpFile(dir.File("a.bmp").c_str(), bits.data(), w, h));
  // 54 header bytes plus three rows padded to 20 bytes give 114.
  EXPECT_EQ(ReadBytes(dir.File("a.bmp")).size(), 54u + 20u * 3);
  QImage image(QString::fromStdString(dir.File("a.bmp")));
  ASSERT_FALSE(image.isNull());
  ASSERT_EQ(image.width(), w);
  ASSERT_EQ(image.height(), h);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      // Rows are stored bottom-up in B, G, R order.
      const uint8_t* p = &bits[(static_cast<std::size_t>(h - 1 - y) * w + x) * 3];
      EXPECT_EQ(image.pixel(x, y), qRgb(p[2], p[1], p[0])) << x << "," << y;
    }
  }
  // A missing folder makes the write fail.
  EXPECT_FALSE(WriteBmpFile(dir.File("none/a.bmp").c_str(), bits.data(), w, h));
  // Writes to /dev/full fail for lack of space, so write errors are reported and not only open
  // errors.
  EXPECT_FALSE(WriteBmpFile("/dev/full", bits.data(), w, h));
}

TEST(FileReplaceTest, TheOldFileStaysUntilTheNewOneIsComplete) {
  TempDir dir;
  const std::string path = dir.File("photo001.jpg");
  WriteTextFile(path, "old");
  // The temporary file is reserved in the target's own folder.
  const std::string temporary = ReserveTemporaryFile(path);
  ASSERT_FALSE(temporary.empty());
  EXPECT_EQ(FolderOf(temporary), dir.path());
  // Each reservation gives a new name, so two saves never share one temporary file.
  EXPECT_NE(ReserveTemporaryFile(path), temporary);  // never someone else's
  // The old file is untouched until the commit.
  EXPECT_EQ(ReadTextFile(path), "old");
  WriteTextFile(temporary, "new");
  // The commit puts the new content in place and leaves no temporary file.
  ASSERT_TRUE(CommitTemporaryFile(temporary, path));
  EXPECT_EQ(ReadTextFile(path), "new");
  EXPECT_FALSE(FileExists(temporary));
  // A target in a missing folder gets no temporary file, shown by an empty name.
  EXPECT_TRUE(ReserveTemporaryFile(dir.File("none/photo001.jpg")).empty());
}

TEST(FileReplaceTest, FoldersEndAtEitherSeparator) {
  const struct {
    const char* path;
    const char* folder;
  } cases[] = {{"/pics/a.jpg", "/pics"}, {"C:\\Pics\\a.jpg", "C:\\Pics"}, {"C:/Pics\\a.jpg", "C:/Pics"},
               {"\\a.jpg", "\\"},      {"/a.jpg", "/"},                   {"a.jpg", ""}};
  // Either separator ends the folder; a root folder keeps its separator, and a bare name has an
  // empty folder.
  for (const auto& c : cases) EXPECT_EQ(FolderOf(c.path), c.folder) << c.path;
}
