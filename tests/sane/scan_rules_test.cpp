// The backend's plain rules: the option table and its controls, the frame's
// parameters and rows, the reader's pieces and the order of a batch.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "sane/scan_config.h"
#include "sane/scan_frame.h"
#include "sane/scan_options.h"
#include "sane/scan_sequence.h"

namespace {

struct Controlled {
  SANE_Status status;
  SANE_Int info;
};

// info starts at -1, so a refusal that expects 0 shows the control wrote the 0 itself rather than
// leaving the field untouched.
Controlled SetWord(const ScanOptionTable& table, ScanOptionValues& values, int option, SANE_Word word) {
  SANE_Int info = -1;
  SANE_Status status = ControlScanOption(table, values, option, SANE_ACTION_SET_VALUE, &word, &info);
  return {status, info};
}

// word starts at -12345, so a get that reports SANE_STATUS_GOOD but writes nothing is caught. A
// status other than good fails the calling test through EXPECT_EQ and still returns the word.
SANE_Word GetWord(const ScanOptionTable& table, ScanOptionValues& values, int option) {
  SANE_Word word = -12345;
  EXPECT_EQ(ControlScanOption(table, values, option, SANE_ACTION_GET_VALUE, &word, nullptr), SANE_STATUS_GOOD);
  return word;
}

// Built for 9 pictures. Every descriptor needs a title and a description longer than 10
// characters, groups included. Names, settability and sizes are checked only on real options.
TEST(ScanOptionsTest, TableDescribesEveryOptionForFrontends) {
  ScanOptionTable table;
  BuildScanOptions(table, 9);
  ScanOptionValues values;
  EXPECT_EQ(GetWord(table, values, kOptionCount), kOptionTotal);
  std::set<std::string> names;
  // Index 0 is the count option, read above through GetWord, so the walk starts at 1.
  for (int i = 1; i < kOptionTotal; ++i) {
    const SANE_Option_Descriptor& d = table.descriptors[i];
    ASSERT_NE(d.title, nullptr) << i;
    ASSERT_NE(d.desc, nullptr) << i;
    EXPECT_GT(std::strlen(d.desc), 10u) << i;
    if (d.type == SANE_TYPE_GROUP) continue;
    // insert's second member is false on a repeated name, so a duplicate option name fails here.
    EXPECT_TRUE(names.insert(d.name).second) << d.name;
    // Only the resolution is there to be read.
    EXPECT_EQ(SANE_OPTION_IS_SETTABLE(d.cap), i != kOptionResolution) << d.name;
    if (d.type == SANE_TYPE_STRING) {
      // Room for the longest name of the list.
      std::size_t longest = 0;
      // The string list ends with a null pointer.
      for (const SANE_String_Const* s = d.constraint.string_list; *s != nullptr; ++s) {
        longest = std::max(longest, std::strlen(*s));
      }
      // The size holds the longest entry plus its terminating NUL. For source, "Automatic Document
      // Feeder" is 25 characters, so the size must be 26.
      EXPECT_EQ(d.size, static_cast<SANE_Int>(longest + 1)) << d.name;
    } else {
      // Every non-string option is exactly one SANE_Word.
      EXPECT_EQ(d.size, static_cast<SANE_Int>(sizeof(SANE_Word))) << d.name;
    }
  }
  EXPECT_EQ(names, (std::set<std::string>{"mode", "source", "resolution", "preview", "picture", "batch-all",
                                          "enlarge", "brightness", "contrast", "quality"}));
  // The picture range's maximum follows the count given to BuildScanOptions.
  EXPECT_EQ(table.descriptors[kOptionPicture].constraint.range->max, 9);
  EXPECT_EQ(table.descriptors[kOptionBrightness].unit, SANE_UNIT_PERCENT);
  EXPECT_EQ(table.descriptors[kOptionResolution].unit, SANE_UNIT_DPI);
  EXPECT_EQ(GetWord(table, values, kOptionResolution), 72);
  EXPECT_STREQ(table.descriptors[kOptionSource].constraint.string_list[0], "Flatbed");
  EXPECT_STREQ(table.descriptors[kOptionSource].constraint.string_list[1], "Automatic Document Feeder");
  EXPECT_STREQ(table.descriptors[kOptionMode].constraint.string_list[0], "Color");

  // No pictures still leaves a valid picture value to show.
  BuildScanOptions(table, 0);
  // Rebuilding the same table with 0 pictures gives the range 1..1, not 1..0.
  EXPECT_EQ(table.descriptors[kOptionPicture].constraint.range->min, 1);
  EXPECT_EQ(table.descriptors[kOptionPicture].constraint.range->max, 1);
}

TEST(ScanOptionsTest, ControlsAcceptTheirConstraintAndRefuseTheRestUnchanged) {
  // Batch-all expects both reload flags; every other accepted word change expects only the
  // parameters reload or nothing.
  constexpr SANE_Int kParams = SANE_INFO_RELOAD_PARAMS;
  constexpr SANE_Int kBoth = SANE_INFO_RELOAD_PARAMS | SANE_INFO_RELOAD_OPTIONS;
  struct Case {
    int option;
    SANE_Word value;
    SANE_Status status;
    SANE_Int info;
  };
  // With 5 pictures, picture takes 1..5. Booleans take only SANE_TRUE and SANE_FALSE, so 2, -1 and
  // 7 are refused. Brightness and contrast take 0..200. The count, resolution, the two groups,
  // kOptionTotal and -1 refuse every set.
  const Case cases[] = {
      {kOptionPicture, 1, SANE_STATUS_GOOD, kParams},       {kOptionPicture, 5, SANE_STATUS_GOOD, kParams},
      {kOptionPicture, 0, SANE_STATUS_INVAL, 0},            {kOptionPicture, 6, SANE_STATUS_INVAL, 0},
      {kOptionBatchAll, SANE_TRUE, SANE_STATUS_GOOD, kBoth}, {kOptionBatchAll, 2, SANE_STATUS_INVAL, 0},
      {kOptionPreview, SANE_TRUE, SANE_STATUS_GOOD, kParams}, {kOptionPreview, -1, SANE_STATUS_INVAL, 0},
      {kOptionEnlarge, SANE_TRUE, SANE_STATUS_GOOD, kParams}, {kOptionEnlarge, 7, SANE_STATUS_INVAL, 0},
      {kOptionBrightness, 0, SANE_STATUS_GOOD, 0},          {kOptionBrightness, 200, SANE_STATUS_GOOD, 0},
      {kOptionBrightness, 201, SANE_STATUS_INVAL, 0},       {kOptionContrast, -1, SANE_STATUS_INVAL, 0},
      {kOptionContrast, 150, SANE_STATUS_GOOD, 0},          {kOptionCount, 3, SANE_STATUS_INVAL, 0},
      {kOptionResolution, 72, SANE_STATUS_INVAL, 0},        {kOptionPictureGroup, 0, SANE_STATUS_INVAL, 0},
      {kOptionModeGroup, 0, SANE_STATUS_INVAL, 0},          {kOptionTotal, 0, SANE_STATUS_INVAL, 0},
      {-1, 0, SANE_STATUS_INVAL, 0},
  };
  ScanOptionTable table;
  BuildScanOptions(table, 5);
  for (const Case& c : cases) {
    ScanOptionValues values;
    // Each case starts from fresh values with picture at 2, not its default, so a refused picture
    // set can be told from a reset.
    values.picture = 2;
    // A copy of the values before the set, to prove a refusal leaves the value unchanged.
    ScanOptionValues before = values;
    const Controlled result = SetWord(table, values, c.option, c.value);
    EXPECT_EQ(result.status, c.status) << c.option << " = " << c.value;
    EXPECT_EQ(result.info, c.info) << c.option << " = " << c.value;
    if (c.status == SANE_STATUS_GOOD) {
      EXPECT_EQ(GetWord(table, values, c.option), c.value) << c.option;
    } else if (c.option > 0 && c.option < kOptionTotal && table.descriptors[c.option].type != SANE_TYPE_GROUP) {
      EXPECT_EQ(GetWord(table, values, c.option), GetWord(table, before, c.option));
    }
  }
}

// The source string and batch-all share one state. Choosing the feeder reports both reloads and
// reads back as batch-all true. Clearing batch-all reads the source back as "Flatbed".
TEST(ScanOptionsTest, SourceAndBatchAllAreOneChoice) {
  ScanOptionTable table;
  BuildScanOptions(table, 3);
  ScanOptionValues values;
  // 32 bytes hold the 26-byte feeder name with room to spare.
  char source[32] = "Automatic Document Feeder";
  SANE_Int info = 0;
  ASSERT_EQ(ControlScanOption(table, values, kOptionSource, SANE_ACTION_SET_VALUE, source, &info), SANE_STATUS_GOOD);
  EXPECT_EQ(info, SANE_INFO_RELOAD_PARAMS | SANE_INFO_RELOAD_OPTIONS);
  EXPECT_EQ(values.source, ScanSource::Feeder);
  EXPECT_EQ(GetWord(table, values, kOptionBatchAll), SANE_TRUE);
  ASSERT_EQ(SetWord(table, values, kOptionBatchAll, SANE_FALSE).status, SANE_STATUS_GOOD);
  char got[32] = {};
  ASSERT_EQ(ControlScanOption(table, values, kOptionSource, SANE_ACTION_GET_VALUE, got, nullptr), SANE_STATUS_GOOD);
  EXPECT_STREQ(got, "Flatbed");

  // Matching is exact and case-sensitive. An abbreviation, a different case, an unlisted source
  // and the empty string are all refused.
  for (const char* refused : {"ADF", "flatbed", "Transparency Adapter", ""}) {
    std::strcpy(source, refused);
    EXPECT_EQ(ControlScanOption(table, values, kOptionSource, SANE_ACTION_SET_VALUE, source, nullptr),
              SANE_STATUS_INVAL)
        << refused;
  }
  char mode[8] = "Color";
  EXPECT_EQ(ControlScanOption(table, values, kOptionMode, SANE_ACTION_SET_VALUE, mode, nullptr), SANE_STATUS_GOOD);
  std::strcpy(mode, "Gray");
  // Of these two modes, only "Color" is accepted.
  EXPECT_EQ(ControlScanOption(table, values, kOptionMode, SANE_ACTION_SET_VALUE, mode, nullptr), SANE_STATUS_INVAL);
  // Changes to source, batch-all and picture choose which pictures a batch delivers; preview does
  // not.
  EXPECT_TRUE(ChoosesPictures(kOptionSource) && ChoosesPictures(kOptionBatchAll) && ChoosesPictures(kOptionPicture));
  EXPECT_FALSE(ChoosesPictures(kOptionPreview));
}

TEST(ScanOptionsTest, QualityIsOneOfItsNamesAndNothingIsAutomatic) {
  ScanOptionTable table;
  BuildScanOptions(table, 3);
  ScanOptionValues values;
  char text[8] = "high";
  EXPECT_EQ(ControlScanOption(table, values, kOptionQuality, SANE_ACTION_SET_VALUE, text, nullptr), SANE_STATUS_GOOD);
  EXPECT_EQ(values.quality, ScanQuality::High);
  // The high quality setting maps to 125 percent.
  EXPECT_EQ(QualityPercent(values.quality), 125);
  // Only the exact lowercase names pass; a capital, an unknown word, empty text and a longer word
  // are refused.
  for (const char* refused : {"High", "ultra", "", "highest"}) {
    std::strcpy(text, refused);
    EXPECT_EQ(ControlScanOption(table, values, kOptionQuality, SANE_ACTION_SET_VALUE, text, nullptr),
              SANE_STATUS_INVAL)
        << refused;
  }
  // Seven bytes fit "normal" (6 characters) plus its NUL, the longest quality name. A get must
  // write no more than the option's size.
  char got[7] = {};
  EXPECT_EQ(ControlScanOption(table, values, kOptionQuality, SANE_ACTION_GET_VALUE, got, nullptr), SANE_STATUS_GOOD);
  EXPECT_STREQ(got, "high");

  SANE_Word word = 100;
  // Automatic setting, a null value pointer and an action outside the enum (9) are each refused
  // with SANE_STATUS_INVAL.
  EXPECT_EQ(ControlScanOption(table, values, kOptionBrightness, SANE_ACTION_SET_AUTO, &word, nullptr),
            SANE_STATUS_INVAL);
  EXPECT_EQ(ControlScanOption(table, values, kOptionBrightness, SANE_ACTION_GET_VALUE, nullptr, nullptr),
            SANE_STATUS_INVAL);
  EXPECT_EQ(ControlScanOption(table, values, kOptionBrightness, static_cast<SANE_Action>(9), &word, nullptr),
            SANE_STATUS_INVAL);
}

TEST(ScanFrameTest, ParametersAreOneRgbFrameWithExactLines) {
  const SANE_Parameters p = FrameParameters({352, 288});
  EXPECT_EQ(p.format, SANE_FRAME_RGB);
  EXPECT_EQ(p.last_frame, SANE_TRUE);
  EXPECT_EQ(p.depth, 8);
  EXPECT_EQ(p.pixels_per_line, 352);
  // Three bytes per RGB pixel at depth 8: 352 × 3 = 1056.
  EXPECT_EQ(p.bytes_per_line, 1056);
  EXPECT_EQ(p.lines, 288);
  // A zero size, a negative width, a zero height and a width of 1 << 20 each give 0 lines and 0
  // bytes per line.
  for (FrameSize empty : {FrameSize{0, 0}, FrameSize{-4, 10}, FrameSize{10, 0}, FrameSize{1 << 20, 4}}) {
    const SANE_Parameters e = FrameParameters(empty);
    EXPECT_EQ(e.lines, 0);
    EXPECT_EQ(e.bytes_per_line, 0);
  }
}

// Builds a 40-byte header with width in bytes 4..7 and height in 8..11, little-endian, followed by
// pixel bytes numbered 0, 1, 2 and so on. The rest of the header stays zero.
std::vector<uint8_t> Bitmap(int32_t width, int32_t height, std::size_t pixel_bytes) {
  std::vector<uint8_t> b(40 + pixel_bytes);
  for (int i = 0; i < 4; ++i) {
    // Byte i of the little-endian field carries bits 8i to 8i+7 of the value.
    b[4 + i] = static_cast<uint8_t>(static_cast<uint32_t>(width) >> (8 * i));
    b[8 + i] = static_cast<uint8_t>(static_cast<uint32_t>(height) >> (8 * i));
  }
  for (std::size_t i = 0; i < pixel_bytes; ++i) b[40 + i] = static_cast<uint8_t>(i);
  return b;
}

TEST(ScanFrameTest, RowsComeTopDownInRgbOrder) {
  // Two rows of two pixels, bottom-up BGR: the last row stored is the first shown.
  const std::vector<uint8_t> bitmap = Bitmap(2, 2, 12);
  std::vector<uint8_t> rows;
  FrameSize size;
  ASSERT_TRUE(RgbRowsFromBitmap(bitmap.data(), bitmap.size(), &rows, &size));
  EXPECT_EQ(size.width, 2);
  EXPECT_EQ(size.height, 2);
  // Stored row 0 (bytes 0..5) is the bottom row and row 1 (bytes 6..11) the top. The top row comes
  // first, each BGR triple reversed: 6,7,8 becomes 8,7,6 and 9,10,11 becomes 11,10,9, then 0,1,2
  // becomes 2,1,0 and 3,4,5 becomes 5,4,3.
  EXPECT_EQ(rows, (std::vector<uint8_t>{8, 7, 6, 11, 10, 9, 2, 1, 0, 5, 4, 3}));

  // Eleven pixel bytes are one short of the 2 × 2 × 3 = 12 the header claims.
  const std::vector<uint8_t> short_block = Bitmap(2, 2, 11);
  // A negative height is refused, not read as a top-down bitmap.
  const std::vector<uint8_t> top_down = Bitmap(2, -2, 12);
  for (const std::vector<uint8_t>* bad : {&short_block, &top_down}) {
    EXPECT_FALSE(RgbRowsFromBitmap(bad->data(), bad->size(), &rows, &size));
  }
  // 39 bytes cannot hold the 40-byte header.
  EXPECT_FALSE(RgbRowsFromBitmap(bitmap.data(), 39, &rows, &size));
  EXPECT_FALSE(RgbRowsFromBitmap(nullptr, 100, &rows, &size));
}

TEST(FrameReaderTest, AnyBufferLengthGetsTheFrameExactlyOnceThenEof) {
  std::vector<uint8_t> frame(1000);
  for (std::size_t i = 0; i < frame.size(); ++i) frame[i] = static_cast<uint8_t>(i * 7);
  // Sizes 1, 3 and 7 leave uneven tails of 1000 (1000 = 3 × 333 + 1 = 7 × 142 + 6), 999 leaves a
  // 1-byte read, 1000 fits exactly, and 4096 exceeds the frame.
  for (SANE_Int chunk : {1, 3, 7, 999, 1000, 4096}) {
    FrameReader reader;
    reader.Load(frame);
    std::vector<uint8_t> got;
    // Eight guard bytes of 0xEE past the requested length reveal any write beyond it.
    std::vector<SANE_Byte> buffer(static_cast<std::size_t>(chunk) + 8, 0xEE);
    SANE_Int length = -1;
    SANE_Status status;
    // Each good read yields between 1 and chunk bytes; the loop ends at the first other status.
    while ((status = reader.Read(buffer.data(), chunk, &length)) == SANE_STATUS_GOOD) {
      ASSERT_LE(length, chunk);
      ASSERT_GT(length, 0);
      got.insert(got.end(), buffer.begin(), buffer.begin() + length);
      EXPECT_EQ(buffer[static_cast<std::size_t>(chunk)], 0xEE) << "written past the length asked for";
    }
    EXPECT_EQ(status, SANE_STATUS_EOF);
    EXPECT_EQ(length, 0);
    EXPECT_EQ(got, frame) << chunk;
    // After the end, further reads keep returning EOF and the reader no longer reports delivering.
    EXPECT_EQ(reader.Read(buffer.data(), chunk, &length), SANE_STATUS_EOF);
    EXPECT_FALSE(reader.Delivering());
  }
}

TEST(FrameReaderTest, CancelAndMisuseGetStatusesNotData) {
  FrameReader reader;
  SANE_Byte buffer[16];
  SANE_Int length = -1;
  // A read before any Load is refused and still sets length to 0.
  EXPECT_EQ(reader.Read(buffer, 16, &length), SANE_STATUS_INVAL);  // nothing started
  EXPECT_EQ(length, 0);
  reader.Load(std::vector<uint8_t>(64, 1));
  EXPECT_EQ(reader.Read(buffer, 16, nullptr), SANE_STATUS_INVAL);
  EXPECT_EQ(reader.Read(nullptr, 16, &length), SANE_STATUS_INVAL);
  EXPECT_EQ(reader.Read(buffer, -5, &length), SANE_STATUS_INVAL);
  // A zero maximum is not an error; it returns good with nothing read.
  EXPECT_EQ(reader.Read(buffer, 0, &length), SANE_STATUS_GOOD);
  EXPECT_EQ(length, 0);
  EXPECT_EQ(reader.Read(buffer, 16, &length), SANE_STATUS_GOOD);
  EXPECT_EQ(length, 16);
  // Cancel ends delivery mid-frame. Every later read returns CANCELLED, even after a second
  // Cancel.
  reader.Cancel();
  EXPECT_FALSE(reader.Delivering());
  EXPECT_EQ(reader.Read(buffer, 16, &length), SANE_STATUS_CANCELLED);
  EXPECT_EQ(length, 0);
  reader.Cancel();
  EXPECT_EQ(reader.Read(buffer, 16, &length), SANE_STATUS_CANCELLED);
  // A new Load clears the cancel; 4 bytes fit the 16 asked for.
  reader.Load(std::vector<uint8_t>(4, 2));
  EXPECT_EQ(reader.Read(buffer, 16, &length), SANE_STATUS_GOOD);
  EXPECT_EQ(length, 4);
}

TEST(ScanSequenceTest, EveryBatchEndsWithNoDocument) {
  struct Case {
    const char* what;
    ScanSource source;
    int picture;
    int items;
    std::vector<int> starts;  // what each start delivers
  };
  // The feeder gives items 0..2, ends the batch with kNoScanItem, then starts over at 0.
  const std::vector<int> feeder_order = {0, 1, 2, kNoScanItem, 0, 1};
  // The flatbed gives picture 3 as item 2, once per batch. A picture beyond the item count, and an
  // empty camera on either source, give kNoScanItem at every start.
  const Case cases[] = {
      {"feeder: every item, then none, then again", ScanSource::Feeder, 2, 3, feeder_order},
      {"flatbed: the chosen item once a batch", ScanSource::Flatbed, 3, 3, {2, kNoScanItem, 2, kNoScanItem}},
      {"flatbed: a picture beyond the camera's", ScanSource::Flatbed, 3, 2, {kNoScanItem, kNoScanItem}},
      {"an empty camera", ScanSource::Flatbed, 1, 0, {kNoScanItem, kNoScanItem}},
      {"an empty feeder", ScanSource::Feeder, 1, 0, {kNoScanItem, kNoScanItem}},
  };
  for (const Case& c : cases) {
    ScanSequence sequence;
    ScanOptionValues values;
    values.source = c.source;
    values.picture = c.picture;
    std::vector<int> got;
    for (std::size_t i = 0; i < c.starts.size(); ++i) {
      // Each plan must equal the next item taken. If planning advanced the sequence, got would
      // skip items and differ from starts.
      const int planned = PlannedScanItem(sequence, values, c.items);
      got.push_back(NextScanItem(sequence, values, c.items));
      EXPECT_EQ(planned, got.back()) << c.what;
    }
    EXPECT_EQ(got, c.starts) << c.what;
  }
}

TEST(ScanSequenceTest, ACancelEndsTheBatchAndOnlyOneBetweenPagesIsReported) {
  ScanOptionValues feeder;
  feeder.source = ScanSource::Feeder;
  ScanOptionValues flatbed;
  // After a frame, only the feeder waits between pages; the flatbed goes back to idle.
  EXPECT_EQ(PhaseAfterFrame(feeder), ScanPhase::BetweenPages);
  EXPECT_EQ(PhaseAfterFrame(flatbed), ScanPhase::Idle);

  // With two items already taken, a cancel in any phase makes the next batch plan item 0. Only a
  // cancel between pages sets stopped.
  for (ScanPhase phase : {ScanPhase::Idle, ScanPhase::Starting, ScanPhase::Delivering, ScanPhase::BetweenPages}) {
    ScanSequence sequence;
    NextScanItem(sequence, feeder, 5);
    NextScanItem(sequence, feeder, 5);
    CancelScanSequence(sequence, phase);
    EXPECT_EQ(sequence.stopped, phase == ScanPhase::BetweenPages);
    EXPECT_EQ(PlannedScanItem(sequence, feeder, 5), 0) << "a new batch starts from the first item";
  }
  ScanSequence sequence;
  NextScanItem(sequence, flatbed, 5);
  CancelScanSequence(sequence, ScanPhase::Idle);
  // A cancel after the flatbed's one delivery makes the next start deliver item 0 again instead of
  // kNoScanItem.
  EXPECT_EQ(NextScanItem(sequence, flatbed, 5), 0) << "the next batch delivers the picture again";
}

}  // namespace

namespace {

TEST(ScanConfigTest, DevicesLineNamesAnAbsoluteFolder) {
  struct Case {
    const char* text;
    const char* devices;
  };
  // Leading whitespace, a trailing comment and a CR are stripped, and a later devices line wins. A
  // relative path, a missing argument, a longer keyword, a commented line, another keyword and
  // empty text all leave devices empty.
  const Case cases[] = {
      {"devices /run/snapsrc\n", "/run/snapsrc"},
      {"# comment\n\tdevices   /tmp/cams  # here\r\n", "/tmp/cams"},
      {"devices /a\ndevices /b", "/b"},
      {"devices relative/dir\n", ""},
      {"devices\n", ""},
      {"devicesX /a\n", ""},
      {"#devices /a\n", ""},
      {"other /a\n", ""},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(ParseScanConfig(c.text).devices, c.devices) << c.text;
}

TEST(ScanConfigTest, FoldersFollowSaneConfigDir) {
  using Folders = std::vector<std::string>;
  // A null or empty variable gives only the default folder; a single folder replaces it.
  EXPECT_EQ(ScanConfigFolders(nullptr, "/etc/sane.d"), Folders{"/etc/sane.d"});
  EXPECT_EQ(ScanConfigFolders("", "/etc/sane.d"), Folders{"/etc/sane.d"});
  EXPECT_EQ(ScanConfigFolders("/mine", "/etc/sane.d"), Folders{"/mine"});
  // A trailing colon appends the default after the listed folders.
  EXPECT_EQ(ScanConfigFolders("/a:/b:", "/etc/sane.d"), (Folders{"/a", "/b", "/etc/sane.d"}));
  // Empty entries are dropped, and without a trailing colon no default is added.
  EXPECT_EQ(ScanConfigFolders("::/a", "/etc/sane.d"), Folders{"/a"});
}

}  // namespace
