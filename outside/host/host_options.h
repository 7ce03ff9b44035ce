// snapgrab's command line, Qt-free:
//
//   snapgrab MODEL [--demo] [--dsm PATH]
//       the launcher: the source runs in launcher mode for camera MODEL
//   snapgrab --acquire [--xfer native|memory|file] [--out DIR] [--dsm PATH] [--demo]
//       a TWAIN application that receives the pictures as DIR/imageNNN.png
//   snapgrab --demo [...]
//       an acquire session played by a scripted person
#pragma once

#include <string>
#include <string_view>

enum class HostMode { kLauncher, kAcquire };
enum class XferMechanism { kNative, kMemory, kFile };

struct HostOptions {
  HostMode mode = HostMode::kAcquire;
  std::string model;  // launcher only
  bool demo = false;
  XferMechanism xfer = XferMechanism::kNative;
  std::string out_dir = ".";
  std::string dsm_path;  // empty: chosen by ChooseDsm
  bool help = false;
  bool version = false;
};

// False with a message in `error` for an unknown option, a missing or wrong
// value, or neither a model nor --acquire/--demo.
bool ParseHostCommandLine(int argc, const char* const* argv, HostOptions& options, std::string* error);

// Parses the command line and answers what needs no session: a wrong
// command line (usage on stderr, exit code 2), --help and --version (exit
// code 0). True when the program goes on with `options`; otherwise false with
// the program's exit code in `exit_code`.
bool ParseOrAnswerCommandLine(int argc, const char* const* argv, std::string_view platform_notes, HostOptions& options,
                              int* exit_code);

const char* XferMechanismName(XferMechanism xfer);
// The usage text; `platform_notes` (whole lines) says where the DSM comes
// from and what else this platform's snapgrab does.
std::string HostUsage(std::string_view platform_notes);

// Where snapgrab's windows go. Qt aborts the process when it finds no display,
// so without one (no DISPLAY, no WAYLAND_DISPLAY, no QT_QPA_PLATFORM) only a
// demo, which nobody watches, runs offscreen; a person's launcher or
// application says there is no display instead of running unseen.
enum class DisplayChoice { kAsConfigured, kOffscreen, kNoDisplay };
DisplayChoice ChooseDisplay(const HostOptions& options, bool platform_named, bool display_present);
