// The monitor's rules, without processes or devices.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "monitor/command_line.h"
#include "monitor/config_check.h"
#include "monitor/monitor_arguments.h"
#include "monitor/monitor_config.h"
#include "monitor/presence.h"
#include "monitor/profile_reader.h"

namespace {

// The Exec value expected whenever the file gives none. It is also the first splitting case below,
// where the quoted path containing a space must stay one word.
constexpr char kDefaultExec[] = "\"C:\\Program Files\\KX3300A\\snapgrab.exe\" KX3300";

// One lookup case. item0 is what FindProfileString must return for key Item0 in section usb.
struct ProfileCase {
  const char* name;
  const char* text;
  std::optional<std::string> item0;  // nullopt: no such key
};

// Lets gtest print the case's name, rather than its raw bytes, in a failure message.
void PrintTo(const ProfileCase& c, std::ostream* out) { *out << c.name; }

class ProfileLookup : public ::testing::TestWithParam<ProfileCase> {};

TEST_P(ProfileLookup, FindsItem0InSectionUsb) {
  EXPECT_EQ(FindProfileString(GetParam().text, "usb", "Item0"), GetParam().item0);
}

// The table fixes the reader's rules. Section and key names ignore case and surrounding blanks, a
// byte order mark is skipped, and only the first key in the first [usb] section counts. A value
// loses its outer blanks and one matching pair of quotes around the whole of it, and an unclosed
// header still opens its section.
INSTANTIATE_TEST_SUITE_P(
    Profile, ProfileLookup,
    ::testing::Values(
        ProfileCase{"Plain", "[usb]\nItem0=KX3300A\n", "KX3300A"},
        ProfileCase{"CrLfAndBlanks", "\r\n  [ usb ]  \r\n\t Item0 \t=  KX 3300  \r\n", "KX 3300"},
        ProfileCase{"NamesIgnoreCase", "[USB]\nITEM0=a\n", "a"},
        ProfileCase{"ByteOrderMark", "\xEF\xBB\xBF[usb]\nItem0=a\n", "a"},
        ProfileCase{"NoNewlineAtEnd", "[usb]\nItem0=a", "a"},
        ProfileCase{"EmptyValue", "[usb]\nItem0=\n", ""},
        ProfileCase{"FirstKeyWins", "[usb]\nItem0=a\nItem0=b\n", "a"},
        ProfileCase{"OnlyFirstSection", "[usb]\nExec=x\n[usb]\nItem0=b\n", std::nullopt},
        ProfileCase{"OtherSection", "[other]\nItem0=a\n[usb]\nExec=x\n", std::nullopt},
        ProfileCase{"KeyBeforeAnySection", "Item0=a\n[usb]\n", std::nullopt},
        ProfileCase{"CommentedOut", "[usb]\n;Item0=a\n", std::nullopt},
        ProfileCase{"LineWithoutEquals", "[usb]\nItem0\n", std::nullopt},
        ProfileCase{"PrefixOfKeyName", "[usb]\nItem=a\nItem00=b\n", std::nullopt},
        ProfileCase{"UnclosedSectionHeader", "[usb\nItem0=a\n", "a"},
        ProfileCase{"EqualsInValue", "[usb]\nItem0=a=b\n", "a=b"},
        ProfileCase{"DoubleQuotesStripped", "[usb]\nItem0=\" KX \"\n", " KX "},
        ProfileCase{"SingleQuotesStripped", "[usb]\nItem0='KX'\n", "KX"},
        ProfileCase{"UnmatchedQuotesKept", "[usb]\nItem0=\"KX'\n", "\"KX'"},
        ProfileCase{"LoneQuoteKept", "[usb]\nItem0=\"\n", "\""},
        ProfileCase{"TwoQuotedGroupsKept", "[usb]\nItem0=\"a b\" \"c\"\n", "\"a b\" \"c\""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Profile, NulInsideTextIsNotTheEnd) {
  // The length 25 keeps the embedded NUL byte, which the const char* constructor would stop at.
  // The expected value stops at the NUL and drops "cd", yet the Exec line after it is still found.
  std::string text("[usb]\nItem0=ab\0cd\nExec=x\n", 25);
  EXPECT_EQ(FindProfileString(text, "usb", "Item0"), "ab");
  EXPECT_EQ(FindProfileString(text, "usb", "Exec"), "x");
}

// A limit of n holds n - 1 characters, as a C buffer holds its terminator: 64 gives 63, while 1
// and 0 give empty. The default is returned when the key or the text is missing, and it is cut the
// same way: 260 gives 259.
TEST(Profile, CutsToBufferInCharacters) {
  std::string long_value(300, 'x');
  EXPECT_EQ(ReadProfileString("[usb]\nItem0=" + long_value, "usb", "Item0", "d", 64), std::string(63, 'x'));
  EXPECT_EQ(ReadProfileString(std::nullopt, "usb", "Item0", long_value, 260), std::string(259, 'x'));
  EXPECT_EQ(ReadProfileString("[usb]\nItem0=abc", "usb", "Item0", "d", 4), "abc");
  EXPECT_EQ(ReadProfileString("[usb]\nItem0=abc", "usb", "Item0", "d", 1), "");
  EXPECT_EQ(ReadProfileString("[usb]\nItem0=abc", "usb", "Item0", "d", 0), "");
  EXPECT_EQ(ReadProfileString("[usb]\n", "usb", "Item0", "default", 64), "default");

  // 70 two-byte characters: 63 of them fit, 126 bytes.
  std::string wide;
  // 70 two-byte sequences make 140 bytes; with a limit of 64, 63 whole characters are kept, which
  // is 126 bytes, so no sequence is split.
  for (int i = 0; i < 70; ++i) wide += "\xC3\xA9";
  std::string cut = ReadProfileString("[usb]\nItem0=" + wide, "usb", "Item0", "d", 64);
  EXPECT_EQ(cut.size(), 126u);
  EXPECT_EQ(cut, wide.substr(0, 126));
}

TEST(Profile, CountsCharactersWithoutSplittingThem) {
  // The three-byte sequence counts as one character, so a limit of 2 keeps "a" and all three of
  // its bytes, which is four bytes in all.
  EXPECT_EQ(CutToCharacters("a\xE2\x82\xAC" "b", 2), "a\xE2\x82\xAC");
  EXPECT_EQ(CutToCharacters("a\xE2\x82\xAC" "b", 1), "a");
  EXPECT_EQ(CutToCharacters("\xF0\x9F\x98\x80z", 1), "\xF0\x9F\x98\x80");
  // Broken sequences: every stray byte is a character of its own.
  EXPECT_EQ(CutToCharacters("\x80\x80x", 2), "\x80\x80");
  // A lead byte with only one of its continuation bytes, followed by an ASCII byte, still counts
  // as one character. A limit past the end returns the whole input, and empty input stays empty.
  EXPECT_EQ(CutToCharacters("\xE2\x82x", 1), "\xE2\x82");
  EXPECT_EQ(CutToCharacters("\xE2\x82", 5), "\xE2\x82");
  EXPECT_EQ(CutToCharacters("", 5), "");
}

// Each key missing from the file falls back to its own default (item0 "KX3300A", exec
// kDefaultExec), whether the file is absent, has an empty section, or has only the other key.
TEST(MonitorConfig, DefaultsForWhatTheFileLacks) {
  MonitorConfig none = ParseMonitorConfig(std::nullopt);
  EXPECT_EQ(none.item0, "KX3300A");
  EXPECT_EQ(none.exec, kDefaultExec);

  MonitorConfig empty_section = ParseMonitorConfig("[usb]\n");
  EXPECT_EQ(empty_section.item0, "KX3300A");
  EXPECT_EQ(empty_section.exec, kDefaultExec);

  MonitorConfig only_exec = ParseMonitorConfig("[usb]\nExec=/usr/bin/snapgrab KX3300\n");
  EXPECT_EQ(only_exec.item0, "KX3300A");
  EXPECT_EQ(only_exec.exec, "/usr/bin/snapgrab KX3300");

  // An Item0 that is present but empty stays empty and is not replaced by the default.
  MonitorConfig empty_item = ParseMonitorConfig("[usb]\nItem0=\n");
  EXPECT_EQ(empty_item.item0, "");

  // The same buffer limits as ReadProfileString apply: 64 characters of Item0 become 63, and 260
  // of Exec become 259.
  MonitorConfig long_values = ParseMonitorConfig("[usb]\nItem0=" + std::string(64, 'i') + "\nExec=" +
                                                 std::string(260, 'e') + "\n");
  EXPECT_EQ(long_values.item0, std::string(63, 'i'));
  EXPECT_EQ(long_values.exec, std::string(259, 'e'));
}

// CheckMonitorConfigText returns messages for whoever writes the file, with lines counted from 1.
// Comments beginning with ; or #, a byte order mark, CRLF endings and other sections give no
// message. After five line messages the rest are summed up, so seven bad lines give five messages
// plus "and 2 more". The key \x01 is shown as "?".
TEST(MonitorConfig, ProblemsToldToTheWriter) {
  using Told = std::vector<std::string>;
  struct {
    std::string text;
    Told told;
  } cases[] = {
      {"[usb]\nItem0=KX3300A\nExec=/usr/bin/snapgrab KX3300\n", {}},
      {"\xEF\xBB\xBF; comment\n# another\n\n[Other]\nAny=thing\n[USB]\r\n item0 = x \r\n", {}},
      {"", {"no [usb] section"}},
      {"Item0=x\n", {"no [usb] section"}},
      {"[usb]\nExce=/bin/true\n", {"line 2: unknown key \"Exce\" in [usb] (the keys are Item0 and Exec)"}},
      {"[usb]\njust words\n[usb\n", {"line 2: neither [section] nor key=value", "line 3: section name without ']'",
                                       "line 3: a second [usb] section, which is not read"}},
      {"[usb]\n" + std::string("\x01=\n"), {"line 2: unknown key \"?\" in [usb] (the keys are Item0 and Exec)"}},
      {"[usb]\na\nb\nc\nd\ne\nf\ng\n",
       {"line 2: neither [section] nor key=value", "line 3: neither [section] nor key=value",
        "line 4: neither [section] nor key=value", "line 5: neither [section] nor key=value",
        "line 6: neither [section] nor key=value", "and 2 more"}},
  };
  // The case with "[usb" shows that an unclosed header both reports its missing bracket and counts
  // as a second [usb] section.
  for (const auto& c : cases) EXPECT_EQ(CheckMonitorConfigText(c.text), c.told) << c.text;
}

// ConfigPathFor replaces the file name's last extension with .ini, or appends .ini when there is
// none. A dot in a folder name is not an extension, a trailing lone dot is dropped, and a leading
// dot is kept ("/opt/kx/.plugwatch" gives ".plugwatch.ini").
TEST(MonitorConfig, PathBesideTheProgram) {
  struct {
    const char* program;
    const char* config;
  } cases[] = {
      {"/usr/local/bin/plugwatch", "/usr/local/bin/plugwatch.ini"},
      {"/opt/kx/plugwatch.exe", "/opt/kx/plugwatch.ini"},
      {"/opt/kx/plug.watch.bin", "/opt/kx/plug.watch.ini"},
      {"/opt/kx/plugwatch.", "/opt/kx/plugwatch.ini"},
      {"/opt/kx.d/plugwatch", "/opt/kx.d/plugwatch.ini"},
      {"/opt/kx/.plugwatch", "/opt/kx/.plugwatch.ini"},
      {"plugwatch", "plugwatch.ini"},
      {"plugwatch.exe", "plugwatch.ini"},
  };
  for (const auto& c : cases) EXPECT_EQ(ConfigPathFor(c.program), c.config) << c.program;

  struct {
    const char* program;
    const char* config;
  } windows_cases[] = {
      {"C:\\Program Files\\snapsrc\\plugwatch.exe", "C:\\Program Files\\snapsrc\\plugwatch.ini"},
      {"C:\\kx.d\\plugwatch", "C:\\kx.d\\plugwatch.ini"},
      {"C:\\kx.d/plug.watch.exe", "C:\\kx.d/plug.watch.ini"},
      {"\\\\server\\share.x\\plugwatch.exe", "\\\\server\\share.x\\plugwatch.ini"},
  };
  // The second argument lists the separator characters. With "\\/", both backslash and slash end a
  // folder, so "C:\\kx.d/plug.watch.exe" keeps "kx.d" and loses only ".exe".
  for (const auto& c : windows_cases) EXPECT_EQ(ConfigPathFor(c.program, "\\/"), c.config) << c.program;
}

// SplitCommandLine separates words on blanks. Double quotes group text and join it to its
// neighbours ("a\"b c\"d" becomes "ab cd"), and an empty pair makes an empty word. An unclosed
// quote runs to the end and keeps trailing blanks. Single quotes are plain characters, and a
// backslash stays as it is while the quote after it still opens a group.
TEST(CommandLine, SplitsLikeAShell) {
  using Words = std::vector<std::string>;
  struct {
    const char* line;
    Words words;
  } cases[] = {
      {kDefaultExec, {"C:\\Program Files\\KX3300A\\snapgrab.exe", "KX3300"}},
      {"/usr/bin/snapgrab KX3300", {"/usr/bin/snapgrab", "KX3300"}},
      {"  a \t b\r\n", {"a", "b"}},
      {"a\"b c\"d", {"ab cd"}},
      {"\"\" x \"\"", {"", "x", ""}},
      {"run \"unclosed quote  ", {"run", "unclosed quote  "}},
      {"it's \\\"odd", {"it's", "\\odd"}},
      {"", {}},
      {"   ", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(SplitCommandLine(c.line), c.words) << c.line;
}

// exit is recognised only as the sole argument, in any mix of ASCII case. A trailing blank, a
// prefix, an extra word on either side, a leading dash or a non-ASCII first letter all fail.
TEST(Arguments, ExitIsTheWholeArgumentInAnyCase) {
  using Args = std::vector<std::string_view>;
  for (Args args : {Args{"exit"}, Args{"EXIT"}, Args{"Exit"}, Args{"eXiT"}}) {
    EXPECT_TRUE(ParseMonitorArguments(args).exit) << args[0];
  }
  for (Args args : {Args{}, Args{"exit "}, Args{"exits"}, Args{"ex"}, Args{"-exit"}, Args{"exit", "now"},
                    Args{"now", "exit"}, Args{"\xC3\x89XIT"}}) {
    EXPECT_FALSE(ParseMonitorArguments(args).exit);
  }
}

// --help, -h and --version are found at any position. Unknown words are ignored rather than
// rejected, and the options are case-sensitive, so "--HELP" is not help.
TEST(Arguments, HelpAndVersionAnywhereOtherWordsIgnored) {
  using Args = std::vector<std::string_view>;
  EXPECT_TRUE(ParseMonitorArguments(Args{"--help"}).help);
  EXPECT_TRUE(ParseMonitorArguments(Args{"-h"}).help);
  EXPECT_TRUE(ParseMonitorArguments(Args{"now", "--version"}).version);
  for (Args args : {Args{}, Args{"--frobnicate"}, Args{"help"}, Args{"--HELP"}, Args{"exit"}}) {
    MonitorArguments parsed = ParseMonitorArguments(args);
    EXPECT_FALSE(parsed.help || parsed.version);
  }
  // The usage text must name the configuration path it is given.
  EXPECT_NE(MonitorUsage("/etc/snapsrc/plugwatch.ini").find("/etc/snapsrc/plugwatch.ini"), std::string::npos);
}

// ParseMonitorArgumentText splits one argument string. exit counts only when the string is exactly
// that single word, and a quoted "exit" does not count.
TEST(Arguments, WindowsArgumentTextIsExitOnlyWhole) {
  for (const char* text : {"exit", "EXIT", "Exit"}) EXPECT_TRUE(ParseMonitorArgumentText(text).exit) << text;
  for (const char* text : {"", "exit ", "exit now", "\"exit\"", "exits"}) {
    EXPECT_FALSE(ParseMonitorArgumentText(text).exit) << text;
  }
  // The quoted option keeps its inner space once the quotes are removed.
  MonitorArguments set = ParseMonitorArgumentText("--check-interval-ms=25 \"--check-log=C:\\a b\\log\"");
  EXPECT_EQ(set.check_interval_ms, 25);
  EXPECT_EQ(set.check_log, "C:\\a b\\log");
}

// The defaults are 2000 ms and an empty log path. An interval that is zero, negative, empty, has
// trailing text, is above 3600000 or overflows leaves the default of 2000.
TEST(Arguments, HiddenTestOptions) {
  MonitorArguments plain = ParseMonitorArguments({});
  EXPECT_EQ(plain.check_interval_ms, 2000);
  EXPECT_EQ(plain.check_log, "");

  MonitorArguments set = ParseMonitorArguments({"--check-interval-ms=25", "--check-log=/tmp/x"});
  EXPECT_FALSE(set.exit);
  EXPECT_EQ(set.check_interval_ms, 25);
  EXPECT_EQ(set.check_log, "/tmp/x");

  for (std::string_view bad : {"--check-interval-ms=0", "--check-interval-ms=-5", "--check-interval-ms=",
                               "--check-interval-ms=12x", "--check-interval-ms=3600001",
                               "--check-interval-ms=99999999999999"}) {
    EXPECT_EQ(ParseMonitorArguments({bad}).check_interval_ms, 2000) << bad;
  }
}

// UpdatePresence returns a command only on a change: ARRIVED when a device appears after being
// absent, REMOVED when it goes after being present, and 0 otherwise. state.present always follows
// the latest sighting, so a device that stays present starts nothing more.
TEST(Presence, StartsOncePerArrival) {
  PresenceState state;
  const struct {
    bool found;
    uint16_t command;
  } steps[] = {
      {false, 0}, {true, MONCMD_DEVICE_ARRIVED}, {true, 0}, {true, 0}, {false, MONCMD_DEVICE_REMOVED},
      {false, 0}, {true, MONCMD_DEVICE_ARRIVED}, {false, MONCMD_DEVICE_REMOVED},
  };
  for (const auto& step : steps) {
    EXPECT_EQ(UpdatePresence(state, step.found), step.command);
    EXPECT_EQ(state.present, step.found);
  }
}

// Only identifier & 0xFFFF is used. 0x00010066 reduces to 102 and closes, 0xFFFF0068 reduces to
// 104 and starts, and 0x00660000 reduces to 0 and does nothing. 102 and 103 close, 104 starts, and
// 101 and 105 do nothing.
TEST(Presence, CommandsCountTheirLowSixteenBits) {
  const struct {
    uint32_t identifier;
    MonitorAction action;
  } cases[] = {
      {102, MonitorAction::kClose},          {103, MonitorAction::kClose},
      {0x00010066, MonitorAction::kClose},   {104, MonitorAction::kStartCommand},
      {0xFFFF0068, MonitorAction::kStartCommand}, {105, MonitorAction::kNone},
      {101, MonitorAction::kNone},           {0x00660000, MonitorAction::kNone},
  };
  for (const auto& c : cases) EXPECT_EQ(ActionForCommand(c.identifier), c.action) << c.identifier;
}

// DescriptionMatches is a case-sensitive prefix test with no trimming. An empty item0 matches any
// description, even an empty one, but a device that has no description never matches.
TEST(Presence, DescriptionPrefixMatch) {
  EXPECT_TRUE(DescriptionMatches("KX3300A USB Camera", "KX3300A"));
  EXPECT_TRUE(DescriptionMatches("KX3300A", "KX3300A"));
  EXPECT_FALSE(DescriptionMatches("kx3300a usb camera", "KX3300A"));
  EXPECT_FALSE(DescriptionMatches("KX3300", "KX3300A"));
  EXPECT_FALSE(DescriptionMatches(" KX3300A", "KX3300A"));
  EXPECT_TRUE(DescriptionMatches("Any mouse", ""));
  EXPECT_TRUE(DescriptionMatches("", ""));
  EXPECT_FALSE(DescriptionMatches(std::nullopt, ""));
  EXPECT_FALSE(DescriptionMatches(std::nullopt, "KX3300A"));
}

}  // namespace
