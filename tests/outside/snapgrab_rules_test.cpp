// snapgrab's Qt-free rules: its command line, the choice of DSM, and the
// checks on memory strips received from a source.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "dsm_choice.h"
#include "host_options.h"
#include "launcher_failure.h"
#include "memory_picture.h"

namespace {

// One command line and its expected result; the fields after ok are checked only when parsing
// succeeds, so failing rows leave them at their defaults.
struct CommandCase {
  std::vector<const char*> args;
  bool ok;
  HostMode mode;
  bool demo;
  XferMechanism xfer;
  const char* out;
};

TEST(SnapgrabCommandLine, ModesAndOptions) {
  const CommandCase cases[] = {
      {{"KX3300"}, true, HostMode::kLauncher, false, XferMechanism::kNative, "."},
      {{"KX3300", "--demo"}, true, HostMode::kLauncher, true, XferMechanism::kNative, "."},
      {{"--acquire"}, true, HostMode::kAcquire, false, XferMechanism::kNative, "."},
      {{"--acquire", "--xfer", "memory", "--out", "/tmp/x"}, true, HostMode::kAcquire, false, XferMechanism::kMemory, "/tmp/x"},
      {{"--demo", "--xfer=file", "--out=d"}, true, HostMode::kAcquire, true, XferMechanism::kFile, "d"},
      {{}, false, {}, false, {}, "."},
      {{"--acquire", "KX3300"}, false, {}, false, {}, "."},
      {{"--acquire", "--xfer", "fax"}, false, {}, false, {}, "."},
      {{"--acquire", "--xfer"}, false, {}, false, {}, "."},
      {{"--acquire", "--out"}, false, {}, false, {}, "."},
      {{"--acquire", "--colour"}, false, {}, false, {}, "."},
      {{"KX3300", "KX3301"}, false, {}, false, {}, "."},
  };
  for (const CommandCase& c : cases) {
    // The program's name comes first, so the table's words start at argv[1] as a real main sees
    // them.
    std::vector<const char*> argv{"snapgrab"};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    HostOptions options;
    std::string error;
    const bool ok = ParseHostCommandLine(static_cast<int>(argv.size()), argv.data(), options, &error);
    std::string line;
    // The words, joined, name the failing row in each message.
    for (const char* a : c.args) line += std::string(a) + " ";
    ASSERT_EQ(ok, c.ok) << line << error;
    if (!ok) {
      // A refused line must always say why.
      EXPECT_FALSE(error.empty()) << line;
      continue;
    }
    EXPECT_EQ(options.mode, c.mode) << line;
    EXPECT_EQ(options.demo, c.demo) << line;
    EXPECT_EQ(options.xfer, c.xfer) << line;
    EXPECT_EQ(options.out_dir, c.out) << line;
  }
}

TEST(SnapgrabCommandLine, HelpAndVersionNeedNothingElse) {
  // Each word alone parses, though an empty line is refused above, and sets its own flag.
  for (const char* word : {"--help", "--version"}) {
    const char* argv[] = {"snapgrab", word};
    HostOptions options;
    std::string error;
    ASSERT_TRUE(ParseHostCommandLine(2, argv, options, &error)) << word << error;
    EXPECT_TRUE(std::string(word) == "--help" ? options.help : options.version);
  }
}

TEST(SnapgrabDisplay, OnlyADemoRunsUnseen) {
  HostOptions launcher;
  launcher.mode = HostMode::kLauncher;
  HostOptions demo;
  demo.demo = true;
  // A launcher keeps the configured display when a platform is named or a display is there and
  // gets none when neither is; in these rows only a demo without a display is sent offscreen.
  const struct {
    const HostOptions& options;
    bool platform_named;
    bool display_present;
    DisplayChoice choice;
  } cases[] = {
      {launcher, false, true, DisplayChoice::kAsConfigured},
      {launcher, true, false, DisplayChoice::kAsConfigured},
      {launcher, false, false, DisplayChoice::kNoDisplay},
      {HostOptions{}, false, false, DisplayChoice::kNoDisplay},
      {demo, false, false, DisplayChoice::kOffscreen},
      {demo, false, true, DisplayChoice::kAsConfigured},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ChooseDisplay(c.options, c.platform_named, c.display_present), c.choice)
        << c.options.demo << c.platform_named << c.display_present;
  }
}

TEST(SnapgrabDsmChoice, OverrideThenSystemThenOwn) {
  const std::string own = "/opt/snap/bin/libtwaindsm.so.2";
  const std::string installed_own = "/opt/snap/bin/../lib/snapsrc/libtwaindsm.so.2";
  const std::string system = "/usr/lib/x86_64-linux-gnu/libtwaindsm.so.2";
  // present is taken by value and the existence check looks paths up in it, so a path counts as
  // existing only if the row lists it.
  auto choose = [](const std::string& override_path, std::set<std::string> present) {
    return ChooseDsm(override_path, "/opt/snap/bin", [&](const std::string& p) { return present.count(p) > 0; });
  };
  // An override comes back though it is not among the present paths; without one the system
  // library beats the program's own, found beside the executable or under ../lib/snapsrc next to
  // it, and nothing found gives an empty path.
  EXPECT_EQ(choose("/my/dsm.so", {system, own}), "/my/dsm.so");
  EXPECT_EQ(choose("", {system, own}), system);
  EXPECT_EQ(choose("", {own}), own);
  EXPECT_EQ(choose("", {installed_own}), installed_own);
  EXPECT_EQ(choose("", {}), "");
}

// Builds an uncompressed strip header whose BytesWritten is bytes_per_row * rows and whose memory
// is the whole buffer; the bad cases change single fields of it.
TW_IMAGEMEMXFER Strip(uint32_t columns, uint32_t bytes_per_row, uint32_t y, uint32_t rows, std::vector<uint8_t>& buffer) {
  TW_IMAGEMEMXFER strip{};
  strip.Compression = TWCP_NONE;
  strip.Columns = columns;
  strip.BytesPerRow = bytes_per_row;
  strip.YOffset = y;
  strip.Rows = rows;
  strip.BytesWritten = bytes_per_row * rows;
  strip.Memory.TheMem = buffer.data();
  strip.Memory.Length = static_cast<uint32_t>(buffer.size());
  return strip;
}

TEST(SnapgrabMemoryPicture, StripsThatFitAndStripsThatDoNot) {
  std::vector<uint8_t> buffer(64, 0);
  for (std::size_t i = 0; i < buffer.size(); ++i) buffer[i] = static_cast<uint8_t>(i);
  MemoryPicture picture;
  // Zero and a side past kMaxPictureSide are refused; a width of 4 and a height of 3 are taken.
  EXPECT_FALSE(picture.Start(0, 4));
  EXPECT_FALSE(picture.Start(4, kMaxPictureSide + 1));
  ASSERT_TRUE(picture.Start(4, 3));  // 12 bytes a row

  // Rows padded to 16 bytes arrive in two strips; the padding is dropped.
  ASSERT_TRUE(picture.AddStrip(Strip(4, 16, 0, 2, buffer), 64));
  // Rows 0 and 1 came in the first strip, 32 of its 64 bytes, 12 kept a row; row 2 is still
  // missing.
  EXPECT_FALSE(picture.Complete());
  struct Bad {
    const char* why;
    TW_IMAGEMEMXFER strip;
  };
  // Each bad strip is offered after rows 0 and 1; two of them get their faulty field set after
  // construction below.
  std::vector<Bad> bad = {
      {"past the last row", Strip(4, 12, 2, 2, buffer)},
      {"rows shorter than the picture's", Strip(4, 11, 2, 1, buffer)},
      {"another width", Strip(5, 15, 2, 1, buffer)},
      {"more written than the buffer holds", Strip(4, 12, 2, 1, buffer)},
      {"compressed", Strip(4, 12, 2, 1, buffer)},
  };
  // 65 bytes written is one more than the buffer's 64-byte Length.
  bad[3].strip.BytesWritten = 65;
  bad[4].strip.Compression = 1;
  for (const Bad& b : bad) EXPECT_FALSE(picture.AddStrip(b.strip, 64)) << b.why;
  // After every refusal the right strip for row 2 is still taken, so a refused strip leaves the
  // picture able to finish.
  ASSERT_TRUE(picture.AddStrip(Strip(4, 12, 2, 1, buffer), 64));
  ASSERT_TRUE(picture.Complete());
  // Row 0 is buffer bytes 0 to 11 of the first strip, so it starts with 0.
  EXPECT_EQ(picture.rgb()[0], 0);
  EXPECT_EQ(picture.rgb()[12], 16);  // the second row starts after 16 bytes of the first strip
  EXPECT_EQ(picture.rgb()[24], 0);   // the third row is the second strip's first
}

// The launcher's failure box: the system's language decides, the product's
// name is the caption, and snapgrab's own account of the failure is kept.
TEST(LauncherFailure, SpeaksTheSystemsLanguageAndKeepsTheDetail) {
  // A language identifier and the start the box's text must have in it.
  struct Case {
    std::uint16_t lang_id;
    const char* begins;
  };
  const Case cases[] = {
      {0x0409, "KiddoSnap cannot open the camera's TWAIN source"},
      {0x0407, "KiddoSnap cannot open the camera's TWAIN source"},  // German: English
      {0x0404, "KiddoSnap 無法開啟"},                               // Taiwan
      {0x0804, "KiddoSnap 无法打开"},                               // PRC
      {0x0C04, "KiddoSnap 无法打开"},                               // Hong Kong, as the source speaks
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lang_id);
    const LauncherFailureBox box = LauncherFailure(c.lang_id, "no source opened (condition 5)");
    EXPECT_EQ(box.caption, "KiddoSnap");
    // rfind from position 0 can match only at the start, so this is a starts-with test.
    EXPECT_EQ(box.text.rfind(c.begins, 0), 0u) << box.text;
    // The detail passed in follows the message after a blank line, in brackets.
    EXPECT_NE(box.text.find("\n\n(no source opened (condition 5))"), std::string::npos) << box.text;
  }
  // One line in the unattended log, whatever the text holds.
  const std::string record = UnattendedOkRecord({"Kiddo\tSnap", "one\ntwo\r\n"});
  // Fields are split by tabs, and tab, newline and carriage return inside them are written as \t,
  // \n and \r, so the record stays one line; the last two fields are the buttons and the answer.
  EXPECT_EQ(record, "Kiddo\\tSnap\tone\\ntwo\\r\\n\tOK\tOK\n");
}

}  // namespace
