// The whole "Save photos" command on a raw store of developed scenes, with
// unattended dialogs and the virtual clock.
#include <gtest/gtest.h>

#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QImage>
#include <filesystem>
#include <functional>
#include <iostream>

#include "avi_probe.h"
#include "abi/picture_record.h"
#include "camera/picture_table.h"
#include "export/clip_export.h"
#include "platform/message_box.h"
#include "platform/save_dialog.h"
#include "export/save_target.h"
#include "export_fixture.h"
#include "resources/language_state.h"
#include "resources/strings.h"
#include "support/scoped_tmpfs.h"
#include "ui/qt/progress_dialog.h"
#include "ui/rules/progress_layout.h"
#include "support/scoped_ui_services.h"

namespace {

// Short names for the record kinds used in the Store lists below, whose entries start with kind,
// width, height and whether the record is selected.
constexpr int P = kPicturePhoto;
constexpr int S = kPictureClipStart;
constexpr int F = kPictureClipFrame;

// Box log entries hold the title, text, buttons and the answer given, separated by tabs; this is
// the single message after a save in which no file failed.
const char kSaved[] = "Save photos\tFiles are saved completely.\tOK\tOK";

// This is the question asked before an existing file is overwritten. Unattended runs answer it No,
// which the refusal tests rely on. Newlines appear as a backslash followed by n, as they are kept
// in the log.
std::string ReplaceBox(const std::string& path) {
  return "Save photos\t" + path + " file duplicates,\\n\\n do you want to replace it?\\n\tYesNo\tNo";
}

// The one message after a save in which any file failed.
std::string FailedBox(int saved, int failed, const std::string& path, const std::string& reason) {
  // Only one file's path and reason appear in the message, together with the counts of saved and
  // unsaved files; the tests expect the first file that failed.
  return "Save photos\tFiles saved: " + std::to_string(saved) + "\\nFiles not saved: " + std::to_string(failed) +
         "\\n\\n" + path + " could not be saved: " + reason +
         "\\n\\nPlease check the disk and the folder, then try again.\\n\tOK\tOK";
}

// This reason is expected when a picture's raw file has been removed or truncated.
const char kDamaged[] = "the picture's data is damaged or missing";

// The first two bytes must be the start-of-image marker FF D8 and the last two the end-of-image
// marker FF D9; the size test keeps empty or tiny files from being indexed.
bool IsJpeg(const std::vector<uint8_t>& bytes) {
  return bytes.size() > 4 && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[bytes.size() - 2] == 0xFF &&
         bytes[bytes.size() - 1] == 0xD9;
}

// Builds the expected list of names that the tests compare with OutFiles().
std::vector<std::string> Names(std::initializer_list<const char*> names) { return {names.begin(), names.end()}; }

// A person at the screen, installed the way the window installs the real
// dialogs: the save dialog answered with `path` as a JPEG, every question
// with Yes.
class AgreeingPerson final : public MessageBoxUi, public SaveDialogUi {
 public:
  explicit AgreeingPerson(std::string path) : path_(std::move(path)) {}
  // Every Yes/No question, such as a replacement, is answered Yes; any other box is acknowledged
  // with OK.
  MessageAnswer Ask(WindowRef, std::string_view, std::string_view, MessageButtons buttons, MessageIcon) override {
    return buttons == MessageButtons::YesNo ? MessageAnswer::Yes : MessageAnswer::Ok;
  }
  // Answers the dialog as accepted, with the given path and the JPEG filter.
  bool Ask(WindowRef, SaveDialogChoice* choice) override {
    choice->path = path_;
    choice->filter_index = kSaveFilterJpeg;
    return true;
  }

 private:
  std::string path_;
};

// The save dialog answered with `path`, and then, before a file is written,
// the world changes (`then`): the folder goes, or turns read-only.
// The messages it hears are kept, as the person would read them.
class ChangingWorld final : public SaveDialogUi, public MessageBoxUi {
 public:
  ChangingWorld(std::string path, int filter, std::function<void()> then)
      : path_(std::move(path)), filter_(filter), then_(std::move(then)) {}
  // Keeps each message text as delivered, with real newlines, unlike the escaped form in Boxes()
  // entries.
  MessageAnswer Ask(WindowRef, std::string_view, std::string_view text, MessageButtons, MessageIcon) override {
    told.emplace_back(text);
    return MessageAnswer::Ok;
  }
  std::vector<std::string> told;
  // then_ runs after the choice is filled and before the dialog returns, so the change falls
  // between the choice and the first file written.
  bool Ask(WindowRef, SaveDialogChoice* choice) override {
    choice->path = path_;
    choice->filter_index = filter_;
    then_();
    return true;
  }

 private:
  std::string path_;
  int filter_;
  std::function<void()> then_;
};

}  // namespace

class SaveCommandTest : public ExportFixture {};

TEST_F(SaveCommandTest, AFolderThatChangesAfterTheChoiceOrANameTooLongIsToldAndLosesNothing) {
  // A 4 MiB tmpfs gives the cases a disk that can be removed from or remounted read-only; when the
  // mount fails, the whole test is skipped with the reason.
  const ScopedTmpfs disk(dir_.File("disk"), 4 << 20);
  if (!disk.mounted()) GTEST_SKIP() << disk.reason();
  // 255 minus the 7 characters of "001.jpg" leaves 248 'n's, so stem plus "001.jpg" is a
  // 255-character name, the longest Linux allows; the "beyond" case adds "nn" for 257 characters,
  // which the system refuses.
  const std::string longest(255 - std::string("001.jpg").size(), 'n');  // the longest name a file may have
  const struct {
    const char* what;
    std::string base;  // the name chosen, in its own folder on the disk
    std::function<void(const std::string& folder)> then;
    const char* reason;  // empty: everything saved
  } cases[] = {
      {"the folder removed", "photo.jpg", [](const std::string& f) { rmdir(f.c_str()); },
       "No such file or directory"},
      {"the disk turned read-only", "photo.jpg",
       [&disk](const std::string&) { mount("tmpfs", disk.path().c_str(), "tmpfs", MS_REMOUNT | MS_RDONLY, nullptr); },
       "Read-only file system"},
      {"a name at the longest", longest + ".jpg", [](const std::string&) {}, ""},
      {"a name beyond the longest", longest + "nn.jpg", [](const std::string&) {}, "File name too long"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case gets its own folder named by its index, 0 to 3, so what one case leaves cannot
    // affect the next.
    const std::string folder = disk.path() + "/" + std::to_string(&c - cases);
    ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
    // Two selected photos mean a failed case reports "Files not saved: 2", and a good one writes
    // two numbered files.
    Store({{P, 160, 120, true}, {P, 160, 120, true, 1}});
    // The lambda binds this case's folder, so the change applies to the folder the dialog has just
    // returned.
    ChangingWorld world(folder + "/" + c.base, kSaveFilterJpeg, [&] { c.then(folder); });
    const ScopedUiServices services({.message_boxes = &world, .save_dialog = &world});
    // With the variable unset, the installed world answers the dialog and the messages instead of
    // the environment answer and the log.
    env_.Unset("SNAPSRC_UNATTENDED");  // the world answers, not the log
    RunSave();
    // Remounts writable after every case, read-only or not, so the next case's mkdir and the final
    // checks can touch the disk.
    mount("tmpfs", disk.path().c_str(), "tmpfs", MS_REMOUNT, nullptr);  // writable again
    // Drops the 4 characters of ".jpg" to get the stem that the numbered names are built on.
    const std::string stem = c.base.substr(0, c.base.size() - 4);
    if (*c.reason == '\0') {
      EXPECT_TRUE(IsJpeg(ReadBytes(folder + "/" + stem + "001.jpg")));
      EXPECT_TRUE(IsJpeg(ReadBytes(folder + "/" + stem + "002.jpg")));
      EXPECT_EQ(world.told, std::vector<std::string>{"Files are saved completely."});
      continue;
    }
    // The message names only the first file, stem plus "001.jpg", with 0 saved and 2 not saved;
    // the second file's failure is only counted.
    EXPECT_EQ(world.told, std::vector<std::string>{"Files saved: 0\nFiles not saved: 2\n\n" + folder + "/" + stem +
                                                   "001.jpg could not be saved: " + c.reason +
                                                   "\n\nPlease check the disk and the folder, then try again.\n"});
    // The folder is either gone or empty: no part of a photo and no temporary file remains.
    EXPECT_TRUE(!std::filesystem::exists(folder) || std::filesystem::is_empty(folder));
  }
}

TEST_F(SaveCommandTest, ThreePhotosAsNumberedJpegs) {
  // Unselected photos and clips take no number.
  Store({{P, 320, 240, true}, {P, 320, 240, false}, {S, 160, 120, false}, {F, 160, 120, false},
         {P, 320, 240, true}, {P, 352, 288, true}});
  AnswerSaveAs(Out("photo.jpg"));
  RunSave();
  EXPECT_EQ(OutFiles(), Names({"photo001.jpg", "photo002.jpg", "photo003.jpg"}));
  // Records 0, 4 and 5 are the selected photos, numbered 1 to 3 in record order; each file's size
  // must match that record's developed photo.
  const int records[] = {0, 4, 5};
  for (int k = 0; k < 3; ++k) {
    const std::string path = Out("photo00" + std::to_string(k + 1) + ".jpg");
    EXPECT_TRUE(IsJpeg(ReadBytes(path))) << path;
    QImage image(QString::fromStdString(path));
    int w = 0, h = 0;
    DevelopPhoto(records[k], &w, &h);
    EXPECT_EQ(image.width(), w);
    EXPECT_EQ(image.height(), h);
  }
  // Progress counts only the three selected items, not all six records.
  EXPECT_EQ(QtProgressCount().done, 3);
  EXPECT_EQ(QtProgressCount().total, 3);
  EXPECT_EQ(Boxes(), std::vector<std::string>{kSaved});
  EXPECT_EQ(window_.calls, (std::vector<std::pair<int, bool>>{{123, false}, {127, false}, {127, true}, {123, true}}));
  EXPECT_EQ(clock_.clock.waits, std::vector<uint32_t>{250});
}

TEST_F(SaveCommandTest, CancelledDialogDoesNothing) {
  Store({{P, 320, 240, true}});
  // An empty answer stands for a cancelled dialog: nothing is written, no box is shown, and the
  // window receives no calls.
  AnswerSaveAs("");
  RunSave();
  EXPECT_TRUE(OutFiles().empty());
  EXPECT_TRUE(Boxes().empty());
  EXPECT_TRUE(window_.calls.empty());
}

TEST_F(SaveCommandTest, RefusedReplacementKeepsTheOldFileAndTheNumbering) {
  Store({{P, 320, 240, true}, {P, 320, 240, true}, {P, 320, 240, true}});
  // photo002.jpg already holds text; the unattended No to the replacement question must keep it.
  WriteTextFile(Out("photo002.jpg"), "old");
  AnswerSaveAs(Out("photo.jpg"));
  RunSave();
  // The refusal still uses up number 2, so the third photo becomes photo003 and not photo002.
  EXPECT_EQ(OutFiles(), Names({"photo001.jpg", "photo002.jpg", "photo003.jpg"}));
  EXPECT_EQ(ReadTextFile(Out("photo002.jpg")), "old");
  EXPECT_TRUE(IsJpeg(ReadBytes(Out("photo003.jpg"))));
  // The refused file still counts as done in the progress.
  EXPECT_EQ(QtProgressCount().done, 3);
  // The completion message follows the question because the other two files were saved.
  EXPECT_EQ(Boxes(), (std::vector<std::string>{ReplaceBox(Out("photo002.jpg")), kSaved}));
}

TEST_F(SaveCommandTest, NoCompletionMessageWhenEveryReplacementIsRefused) {
  // A selected photo and a selected clip, each colliding with an existing file.
  Store({{P, 320, 240, true}, {S, 160, 120, true}});
  WriteTextFile(Out("photo001.jpg"), "old photo");
  WriteTextFile(Out("video001.avi"), "old clip");
  AnswerSaveAs(Out("photo.jpg"));
  RunSave();
  // Clips come before photos.
  EXPECT_EQ(Boxes(), (std::vector<std::string>{ReplaceBox(Out("video001.avi")), ReplaceBox(Out("photo001.jpg"))}));
  EXPECT_EQ(ReadTextFile(Out("photo001.jpg")), "old photo");
  // Both refused items count as done, but with nothing written no completion box follows.
  EXPECT_EQ(QtProgressCount().done, 2);
}

TEST_F(SaveCommandTest, BaseNamesAndFileTypes) {
  struct Case {
    const char* answer;
    const char* first;
    bool bmp;
  };
  // A trailing ";bmp" picks the BMP filter and is not part of the name; the filter sets the type,
  // so "holiday.jpg;bmp" gives holiday001.bmp, and "my.trip.jpg" loses only its last extension.
  const Case cases[] = {
      {"trip;bmp", "trip001.bmp", true},
      {"my.trip.jpg", "my.trip001.jpg", false},
      {"holiday.jpg;bmp", "holiday001.bmp", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer);
    Store({{P, 320, 240, true}});
    AnswerSaveAs(Out(c.answer));
    RunSave();
    const std::vector<uint8_t> bytes = ReadBytes(Out(c.first));
    ASSERT_FALSE(bytes.empty());
    // A BMP starts with the 'B' of "BM", a JPEG with the 0xFF of FF D8.
    EXPECT_EQ(bytes[0], c.bmp ? 'B' : 0xFF);
    // Removing the one file and then finding the folder empty shows that it was the only file
    // written, and leaves the folder clean for the next case.
    std::remove(Out(c.first).c_str());
    EXPECT_TRUE(OutFiles().empty());
  }
}

TEST_F(SaveCommandTest, BmpPhotoHasTheDevelopedPixels) {
  Store({{P, 320, 240, true}});
  AnswerSaveAs(Out("photo;bmp"));
  RunSave();
  const std::vector<uint8_t> bytes = ReadBytes(Out("photo001.bmp"));
  // 230454 = a 54-byte header plus 320*240*3 = 230400 pixel bytes; 960-byte rows are already a
  // multiple of 4, so there is no padding.
  EXPECT_EQ(bytes.size(), 230454u);
  int w = 0, h = 0;
  const std::vector<uint8_t> developed = DevelopPhoto(0, &w, &h);
  ASSERT_EQ(w, 320);
  ASSERT_EQ(h, 240);
  ASSERT_GE(bytes.size(), 54 + developed.size());
  // The developed bytes follow the header unchanged, so the developed buffer is already in the
  // BMP's bottom-up BGR order.
  EXPECT_TRUE(std::equal(developed.begin(), developed.end(), bytes.begin() + 54));
  QImage image(QString::fromStdString(Out("photo001.bmp")));
  ASSERT_EQ(image.size(), QSize(320, 240));
  for (int y : {0, 119, 239}) {
    for (int x : {0, 160, 319}) {
      // Image row y is stored row 239 - y, and the stored order B, G, R becomes qRgb(R, G, B).
      const uint8_t* p = &developed[(static_cast<std::size_t>(239 - y) * 320 + x) * 3];
      EXPECT_EQ(image.pixel(x, y), qRgb(p[2], p[1], p[0])) << x << "," << y;
    }
  }
}

TEST_F(SaveCommandTest, ClipsAroundAnUnselectedOneAndPhotosAfterThem) {
  // Records 0 to 2 are a selected clip of 3, records 3 and 4 an unselected clip, record 5 a
  // selected photo, and records 6 and 7 a selected clip of 2. Frame records are unselected but
  // still belong to their clip.
  Store({{S, 160, 120, true}, {F, 160, 120, false}, {F, 160, 120, false},
         {S, 160, 120, false}, {F, 160, 120, false},
         {P, 320, 240, true},
         {S, 352, 288, true}, {F, 352, 288, false}});
  AnswerSaveAs(Out("photo.jpg"));
  RunSave();
  // Clips are numbered only among the clips that are saved, so the clip at record 6 becomes
  // video002.
  EXPECT_EQ(OutFiles(), Names({"photo001.jpg", "video001.avi", "video002.avi"}));
  struct Expected {
    const char* name;
    int start;
    int frames;
  };
  for (const Expected& e : {Expected{"video001.avi", 0, 3}, Expected{"video002.avi", 6, 2}}) {
    SCOPED_TRACE(e.name);
    // Width and height come from the clip's start record.
    const PictureRecord& clip = picture_table.records[e.start];
    AviProbe probe;
    ASSERT_TRUE(ProbeAvi(Out(e.name), &probe));
    EXPECT_EQ(probe.complaints, "");
    EXPECT_EQ(probe.codec_name, "rawvideo");
    EXPECT_EQ(probe.codec_tag, "IYUV");
    EXPECT_EQ(probe.frame_rate, "6/1");
    EXPECT_EQ(probe.frames, e.frames);
    EXPECT_EQ(probe.width, clip.width);
    EXPECT_EQ(probe.height, clip.height);
    std::vector<std::vector<uint8_t>> decoded = DecodeAviFrames(Out(e.name), clip.width, clip.height);
    ASSERT_EQ(decoded.size(), static_cast<std::size_t>(e.frames));
    for (int j = 0; j < e.frames; ++j) {
      // Frames are compared after FlipRows; IYUV is YUV 4:2:0, so the round trip is lossy and is
      // held to 30 dB rather than exact equality.
      const double psnr =
          Psnr(decoded[j], FlipRows(DevelopFrame(e.start, e.start + j), clip.width, clip.height));
      std::cout << "[ figures ] " << e.name << " frame " << j << ": PSNR " << psnr << " dB\n";
      EXPECT_GT(psnr, 30.0);
    }
  }
  // Three items are counted: two clips and one photo.
  EXPECT_EQ(QtProgressCount().done, 3);
  EXPECT_EQ(QtProgressCount().total, 3);
  EXPECT_EQ(Boxes(), std::vector<std::string>{kSaved});
  EXPECT_EQ(window_.wait_cursor, (std::vector<bool>{true, false, true, false}));
}

TEST_F(SaveCommandTest, ThirtyFrameClipLastsFiveSeconds) {
  std::vector<StoredPicture> pictures{{S, 160, 120, true}};
  // One start record and 29 frame records make 30 frames.
  for (int j = 1; j < 30; ++j) pictures.push_back({F, 160, 120, false});
  Store(pictures);
  AnswerSaveAs(Out("photo.jpg"));
  RunSave();
  AviProbe probe;
  ASSERT_TRUE(ProbeAvi(Out("video001.avi"), &probe));
  EXPECT_EQ(probe.complaints, "");
  EXPECT_EQ(probe.frames, 30);
  // 30 frames at 6 frames per second last 5.0 seconds.
  EXPECT_NEAR(probe.duration, 5.0, 1e-3);
  std::vector<std::vector<uint8_t>> decoded = DecodeAviFrames(Out("video001.avi"), 160, 120);
  ASSERT_EQ(decoded.size(), 30u);
  // worst starts above any expected PSNR so the first frame's value replaces it.
  double worst = 99.0, sum = 0.0;
  for (int j = 0; j < 30; ++j) {
    const double psnr = Psnr(decoded[j], FlipRows(DevelopFrame(0, j), 160, 120));
    worst = std::min(worst, psnr);
    sum += psnr;
  }
  std::cout << "[ figures ] 30-frame 160x120 clip against the developed frames: mean PSNR " << sum / 30
            << " dB, worst " << worst << " dB\n";
  EXPECT_GT(worst, 30.0);
}

TEST_F(SaveCommandTest, ClipStartAsTheLastRecordGivesOneFrame) {
  // The clip start is the final record, so no frame records follow; the clip stops at the table's
  // end with its single frame.
  Store({{P, 320, 240, false}, {S, 160, 120, true}});
  AnswerSaveAs(Out("photo.jpg"));
  RunSave();
  AviProbe probe;
  ASSERT_TRUE(ProbeAvi(Out("video001.avi"), &probe));
  EXPECT_EQ(probe.complaints, "");
  EXPECT_EQ(probe.frames, 1);
}

TEST_F(SaveCommandTest, RefusedClipUsesUpItsNumber) {
  // The clip at 0 has one frame record; the clip at 2 is the last record and has none.
  Store({{S, 160, 120, true}, {F, 160, 120, false}, {S, 160, 120, true}});
  WriteTextFile(Out("video001.avi"), "old");
  AnswerSaveAs(Out("photo.jpg"));
  RunSave();
  // The refused clip still takes number 1, so the second clip is video002, with one frame.
  EXPECT_EQ(OutFiles(), Names({"video001.avi", "video002.avi"}));
  EXPECT_EQ(ReadTextFile(Out("video001.avi")), "old");
  AviProbe probe;
  ASSERT_TRUE(ProbeAvi(Out("video002.avi"), &probe));
  EXPECT_EQ(probe.complaints, "");
  EXPECT_EQ(probe.frames, 1);
  // Refused and written clips both count as done.
  EXPECT_EQ(QtProgressCount().done, 2);
}

TEST_F(SaveCommandTest, FrameTakenFromTheNextFileWhenUseNextIsSet) {
  Store({{S, 160, 120, true}, {F, 160, 120, false}, {F, 160, 120, false}});
  // use_next on record 1 makes clip frame 1 read the next record's file.
  picture_table.records[1].use_next = 1;
  // ClipFrameFile(start, j) gives the record whose file holds frame j: frames 1 and 2 both map to
  // record 2.
  EXPECT_EQ(ClipFrameFile(0, 1), 2);
  EXPECT_EQ(ClipFrameFile(0, 2), 2);
  picture_table.records[2].use_next = 1;  // would read past the table
  // With record 2 also redirected, frame 2 would need record 3, beyond the three records, so -1 is
  // returned.
  EXPECT_EQ(ClipFrameFile(0, 2), -1);
  // Cleared before saving, so only record 1 is redirected during the save.
  picture_table.records[2].use_next = 0;
  AnswerSaveAs(Out("photo.jpg"));
  RunSave();
  std::vector<std::vector<uint8_t>> decoded = DecodeAviFrames(Out("video001.avi"), 160, 120);
  ASSERT_EQ(decoded.size(), 3u);
  // Frame 1 of the file must match record 2's developed frame closely, above 35 dB.
  EXPECT_GT(Psnr(decoded[1], FlipRows(DevelopFrame(0, 2), 160, 120)), 35.0);
}

TEST_F(SaveCommandTest, MissingClipFrameKeepsTheClipsTiming) {
  std::vector<StoredPicture> pictures{{S, 160, 120, true}};
  for (int j = 1; j < 6; ++j) pictures.push_back({F, 160, 120, false});
  Store(pictures);
  // Record 2's file is removed and record 5's is cut to 100 bytes, so neither frame can be
  // developed.
  RemoveRawFile(2);
  TruncateRawFile(5, 100);
  AnswerSaveAs(Out("photo.jpg"));
  RunSave();
  AviProbe probe;
  ASSERT_TRUE(ProbeAvi(Out("video001.avi"), &probe));
  EXPECT_EQ(probe.complaints, "");
  // The frame count stays at 6, so the duration stays 6/6 = 1.0 second.
  EXPECT_EQ(probe.frames, 6);
  EXPECT_NEAR(probe.duration, 1.0, 1e-3);
  std::vector<std::vector<uint8_t>> decoded = DecodeAviFrames(Out("video001.avi"), 160, 120);
  ASSERT_EQ(decoded.size(), 6u);
  // A frame that cannot be developed repeats the frame before it.
  EXPECT_EQ(decoded[2], decoded[1]);
  EXPECT_EQ(decoded[5], decoded[4]);
  EXPECT_GT(Psnr(decoded[3], FlipRows(DevelopFrame(0, 3), 160, 120)), 35.0);
  // Repeated frames are not reported; the save counts as complete.
  EXPECT_EQ(Boxes(), std::vector<std::string>{kSaved});
}

TEST_F(SaveCommandTest, UndecodablePhotosAreReportedAndKeepTheirNumbers) {
  Store({{P, 320, 240, true}, {P, 320, 240, true}, {P, 320, 240, true}, {P, 320, 240, true}});
  // Record 1 loses its file and record 2 keeps only 1000 bytes.
  RemoveRawFile(1);
  TruncateRawFile(2, 1000);
  AnswerSaveAs(Out("photo.jpg"));
  RunSave();
  // Failed photos keep their numbers, 002 and 003, so the fourth photo is photo004.
  EXPECT_EQ(OutFiles(), Names({"photo001.jpg", "photo004.jpg"}));
  EXPECT_EQ(QtProgressCount().done, 4);
  // The first failure, photo002, is named with 2 saved and 2 not saved.
  EXPECT_EQ(Boxes(), std::vector<std::string>{FailedBox(2, 2, Out("photo002.jpg"), kDamaged)});
}

TEST_F(SaveCommandTest, NothingWrittenMeansNoCompletionMessage) {
  Store({{S, 160, 120, true}, {P, 320, 240, true}});
  // The chosen folder does not exist, so every write fails.
  AnswerSaveAs(dir_.File("no/such/folder/photo.jpg"));
  RunSave();
  // Clips are saved before photos, so the first failure named is video001.avi; with 0 saved only
  // the failure box appears.
  EXPECT_EQ(Boxes(), std::vector<std::string>{
                         FailedBox(0, 2, dir_.File("no/such/folder/video001.avi"), "No such file or directory")});
  EXPECT_EQ(QtProgressCount().done, 2);
}

TEST_F(SaveCommandTest, ClipWithNoDecodableFrameIsNotWritten) {
  Store({{S, 160, 120, true}, {F, 160, 120, false}, {P, 320, 240, true}});
  // Both records of the clip lose their files, so no frame can be developed.
  RemoveRawFile(0);
  RemoveRawFile(1);
  AnswerSaveAs(Out("photo.jpg"));
  RunSave();
  // The photo keeps number 001, while the clip is counted as failed with the damage reason.
  EXPECT_EQ(OutFiles(), Names({"photo001.jpg"}));
  EXPECT_EQ(Boxes(), std::vector<std::string>{FailedBox(1, 1, Out("video001.avi"), kDamaged)});
}

TEST_F(SaveCommandTest, AFolderInTheWayIsReportedNotReplaced) {
  Store({{P, 320, 240, true}, {P, 320, 240, true}});
  // A directory stands where the first photo would go.
  ASSERT_EQ(mkdir(Out("photo001.jpg").c_str(), 0700), 0);
  AnswerSaveAs(Out("photo.jpg"));
  RunSave();
  EXPECT_TRUE(IsJpeg(ReadBytes(Out("photo002.jpg"))));
  // The directory is not replaced; its error is reported, and the second photo is still written.
  EXPECT_EQ(Boxes(), std::vector<std::string>{FailedBox(1, 1, Out("photo001.jpg"), "Is a directory")});
}

TEST_F(SaveCommandTest, AFullDiskKeepsWhatWasSavedAndNamesTheCause) {
  // Each disk takes the first file whole and not the second.
  const struct {
    const char* what;
    std::vector<StoredPicture> pictures;
    const char* answer;
    // A 320x240 BMP is 230454 bytes, so one fits in 300 KiB (307200) but two (460908) do not. A
    // 160x120 IYUV frame is 160*120*1.5 = 28800 bytes, so a clip of four is 115200 bytes: one fits
    // in 160 KiB (163840), two do not.
    std::size_t disk_bytes;
    const char* first;
    const char* second;
  } cases[] = {
      {"photos as BMP", {{P, 320, 240, true}, {P, 320, 240, true, 1}}, "photo.bmp;bmp", 300 << 10, "photo001.bmp",
       "photo002.bmp"},
      {"clips", {{S, 160, 120, true}, {F, 160, 120, true}, {F, 160, 120, true}, {F, 160, 120, true},
                 {S, 160, 120, true, 1}, {F, 160, 120, true, 1}, {F, 160, 120, true, 1}, {F, 160, 120, true, 1}},
       "photo.jpg", 160 << 10, "video001.avi", "video002.avi"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case mounts its own disk, named by the case's index.
    const ScopedTmpfs disk(dir_.File("disk-" + std::to_string(&c - cases)), c.disk_bytes);
    if (!disk.mounted()) GTEST_SKIP() << disk.reason();
    // Empties boxes.log, so the previous case's messages do not appear in this case's Boxes().
    WriteTextFile(File("boxes.log"), "");
    Store(c.pictures);
    AnswerSaveAs(disk.path() + "/" + c.answer);
    RunSave();
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(disk.path())) {
      names.push_back(entry.path().filename().string());
    }
    // The file that fitted stays whole; nothing of the one that did not.
    EXPECT_EQ(names, std::vector<std::string>{c.first});
    const std::string first = disk.path() + "/" + c.first;
    if (std::string(c.first).ends_with(".bmp")) {
      EXPECT_FALSE(QImage(QString::fromStdString(first), "BMP").isNull());
    } else {
      AviProbe probe;
      ASSERT_TRUE(ProbeAvi(first, &probe));
      // The surviving clip is whole, with its four frames.
      EXPECT_EQ(probe.frames, 4);
    }
    // The second file is named, with 1 saved and 1 not saved.
    EXPECT_EQ(Boxes(), std::vector<std::string>{FailedBox(1, 1, disk.path() + "/" + c.second,
                                                           "No space left on device")});
  }
}

TEST_F(SaveCommandTest, AgreedReplacementSwapsInTheCompleteFile) {
  Store({{P, 320, 240, true}, {P, 320, 240, true}, {S, 160, 120, true}});
  WriteTextFile(Out("photo001.jpg"), "old one");
  WriteTextFile(Out("photo002.jpg"), "old two");
  WriteTextFile(Out("video001.avi"), "old clip");
  RemoveRawFile(1);  // the second photo cannot be made
  // The person answers Yes to every replacement question.
  AgreeingPerson person(Out("photo.jpg"));
  const ScopedUiServices services({.message_boxes = &person, .save_dialog = &person});
  env_.Unset("SNAPSRC_UNATTENDED");  // the person answers, not the log
  RunSave();
  // photo001 was replaced by a real JPEG.
  EXPECT_TRUE(IsJpeg(ReadBytes(Out("photo001.jpg"))));
  // The user agreed, but no new photo came about: the old one is still there.
  EXPECT_EQ(ReadTextFile(Out("photo002.jpg")), "old two");
  AviProbe probe;
  ASSERT_TRUE(ProbeAvi(Out("video001.avi"), &probe));
  EXPECT_EQ(probe.complaints, "");
  // The clip replaced the old text file; it has one frame because its start is the last record.
  EXPECT_EQ(probe.frames, 1);
  // No temporary file is left behind.
  EXPECT_EQ(OutFiles(), Names({"photo001.jpg", "photo002.jpg", "video001.avi"}));
}

TEST_F(SaveCommandTest, LauncherModeLeavesTheTransferButtonOff) {
  Store({{P, 320, 240, true}});
  // Puts the window in launcher mode.
  window_.launcher = true;
  AnswerSaveAs(Out("photo.jpg"));
  RunSave();
  // This is the ThreePhotosAsNumberedJpegs sequence without its final {123, true} call.
  EXPECT_EQ(window_.calls, (std::vector<std::pair<int, bool>>{{123, false}, {127, false}, {127, true}}));
}

TEST_F(SaveCommandTest, MessagesSpeakTheWindowsLanguage) {
  Store({{P, 320, 240, true}});
  // Sets the window's language to Simplified Chinese.
  language_state.language_offset = kLanguageSimplifiedChinese;
  AnswerSaveAs(Out("photo.jpg"));
  RunSave();
  // Title and text arrive in Simplified Chinese; the buttons and answer are still logged as OK.
  EXPECT_EQ(Boxes(), std::vector<std::string>{"储存照片\t档案储存完毕\tOK\tOK"});
}
